#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's trace held against the headless one: the demo in its real window under Xvfb with
# sound (SDL's dummy audio device plays it in real time) and --trace, Esc pressed in the first
# counting pass, then the same run on the virtual machine on the window run's date with the key
# at the same point, and the two traces compared: the same events in the same order, the same
# frame hashes, each time within one retrace plus the latency the window's engine gave for its
# sound device, on that device's clock (see compare_traces.cpp).
#
# A whole run is not compared: the dummy device's clock runs up to a few tenths of a per cent
# slow, so by the camp's end (26.7 s) the window's song lags its retraces by some 70 ms against
# the virtual machine's one clock, and a scene that ends on a song position may then end a step
# earlier or later; from there the runs differ as two runs on DOS would.
#
#   window_trace.sh SNORKELVISAN DATA_DIR SNORKELVISAN-RECORD COMPARE_TRACES
#
# Exit status 0 when it passes, else 1.
set -uo pipefail

bin=$1
data=$2
recorder=$3
compare=$4
source "$(dirname "$0")/window_harness.sh" trace

for tool in Xvfb xdotool xdpyinfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
start_xvfb
demo_args=(--trace "$work/window.trace")
start_demo "$data"
sleep 5
# Esc during the first counting pass; the headless run gets it just after the twin of the event
# of the program before it, so both end their scenes at the same key test
# (tests/support/compare_with_headless.sh).
press_key Escape
trace_has_exit() { grep -q '^[0-9.]* exit ' "$work/window.trace"; }
wait_for 30000 trace_has_exit || fail "the window's trace has no end after 30 s"
# The credits stay until a key.
press_key Return
wait_exit 5000
[ "$status" -eq 0 ] || fail "exit status $status, expected 0; stderr: $(cat "$work/stderr.txt")"
grep -q ' keypress 27 1$' "$work/window.trace" ||
  fail "the window's trace has no Esc: $(grep keypress "$work/window.trace")"
grep -q '^[0-9.]* latency ' "$work/window.trace" || fail "the window's trace gives no latency of its sound device"
bash "$(dirname "$0")/../support/compare_with_headless.sh" "$work/window.trace" "$data" "$recorder" "$compare" \
  "$work" ||
  fail "the window's trace differs from the headless one"
rm -rf "$work"
