#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The time from a fresh clone to the demo's window, as a new user meets it: for each REV, a clone
# of this repository checked out at REV, then `make run` on cores 0-1 (taskset) under its own
# Xvfb, until the window is mapped; and how many lines make printed. Run the revisions one after
# the other on a machine whose other work stays off cores 0-1, under the bench lock:
#
#   flock /work/bench.lock tests/bench/first_window_benchmark.sh HEAD~1 HEAD
#
# The dependencies must already be installed (make run checks them, quickly when none is missing).
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 REV [REV...]" >&2; exit 2; }
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel) || exit 2
for tool in Xvfb xdotool taskset; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done

free_display() {
  local n
  for n in $(seq 140 199); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo "$n"; return; }
  done
  return 1
}

for rev in "$@"; do
  work=$(mktemp -d "${TMPDIR:-/tmp}/snv-first-window.XXXXXX")
  git clone -q "$repo" "$work/src" && git -C "$work/src" checkout -q "$(git -C "$repo" rev-parse "$rev")" ||
    { echo "$rev: cannot clone"; rm -rf "$work"; continue; }
  display=$(free_display) || { echo "no free X display" >&2; exit 1; }
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  start=$(date +%s.%N)
  (cd "$work/src" && DISPLAY=":$display" SDL_AUDIODRIVER=dummy taskset -c 0-1 make run >"$work/make.log" 2>&1) &
  make_pid=$!
  DISPLAY=":$display" timeout 1800 xdotool search --sync --onlyvisible --name '^Snorkelvisan$' >/dev/null 2>&1
  end=$(date +%s.%N)
  # The demo runs in the clone's data folder: end it, and only it.
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/cwd" 2>/dev/null)" = "$work/src/build/data" ] && kill "${p#/proc/}" 2>/dev/null
  done
  wait "$make_pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
  printf '%s: %.1f s to the window; make printed %d lines, %d of them "Entering directory"\n' "$rev" "$seconds" \
    "$(wc -l <"$work/make.log")" "$(grep -c 'Entering directory' "$work/make.log")"
  rm -rf "$work"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc --all) cores"
