#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Print Screen in the window under wine: the picture saved as snorkelvisan-0001.png, 1600x1200,
# in the folder the demo was started in (not its data folder), the message naming it in wine's
# drive form, nothing half written beside it. Wine hands the window the first Print Screen after
# a focus change as a loss of focus instead, so the key is pressed, with the window activated,
# until a file comes (five times at most).
#   usage: print_screen_under_wine.sh SNORKELVISAN_WRAPPER DATA_DIR   (in a wine session)
set -uo pipefail
bin=$1
data=$2
source "$(dirname "$0")/../../e2e/window_harness.sh" print-screen
export SNV_E2E_WINDOW_MANAGER=openbox SNV_E2E_PATHS=wine
start_xvfb
mkdir "$work/shots"
demo_args=(--data "$data")
start_demo "$work/shots"
sleep 1
for attempt in 1 2 3 4 5; do
  xdotool windowactivate --sync "$window" 2>/dev/null
  xdotool windowfocus --sync "$window" 2>/dev/null
  sleep 0.2
  xdotool key Print
  wait_for 2000 test -s "$work/shots/snorkelvisan-0001.png" && break
done
[ -s "$work/shots/snorkelvisan-0001.png" ] || fail "no screenshot after five presses: $(cat "$work/stderr.txt")"
size=$(identify -format %wx%h "$work/shots/snorkelvisan-0001.png" 2>&1)
[ "$size" = 1600x1200 ] || fail "the screenshot is $size, not 1600x1200"
expected="snorkelvisan: screenshot saved as $(shown_path "$work/shots/snorkelvisan-0001.png")"
wait_for 1000 grep -qxF "$expected" "$work/stderr.txt" || fail "expected the line '$expected', got: $(cat "$work/stderr.txt")"
[ -z "$(ls "$work/shots" | grep -v '^snorkelvisan-000[1-9]\.png$')" ] || fail "left beside it: $(ls "$work/shots")"
ls "$data" | grep -q '^snorkelvisan-[0-9]*\.png$' && fail "a screenshot went into the data folder"
echo "PASS: print-screen (after $attempt presses)"
rm -rf "$work"
