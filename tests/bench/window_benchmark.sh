#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the whole demo in its window at each window size and reports, per run, the CPU time over
# wall time of the process (target: at most 2 % of one core at 960x720, 3 % at 1920x1440) and of
# each of its threads, the peak memory (target: under 32 MB) and the time to the first frame
# (target: 60 ms). Beside each run, over the same time and on the same X server, DOSBox (when
# installed: scripts/install-deps.sh --bench) runs a mode-13h program that only waits for the
# retrace on port 3DAh and polls the keyboard through int 16h, and the ratio of the two is given.
# Run by hand; the figures hold for the load the machine had meanwhile, which is printed.
#
#   tests/bench/window_benchmark.sh [--real-display] [--key-after SECONDS] [--sizes "WxH ..."]
#                                   [--no-dosbox] [BUILD_DIR]
#
# BUILD_DIR (default: build) holds snorkelvisan and data/. Without --real-display the windows
# open on a private Xvfb with SDL's dummy audio driver; with it, on $DISPLAY with real sound.
# Each run goes to its end (about two minutes) unless --key-after cuts the scenes short; a key
# then closes the credits. --sizes defaults to "960x720 1920x1440"; the window is resized to
# each size right after it opens.
set -uo pipefail

real_display=0
key_after=""
sizes="960x720 1920x1440"
use_dosbox=1
build=build
while [ $# -gt 0 ]; do
  case "$1" in
    --real-display) real_display=1 ;;
    --key-after) key_after=$2; shift ;;
    --sizes) sizes=$2; shift ;;
    --no-dosbox) use_dosbox=0 ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    *) build=$1 ;;
  esac
  shift
done
build=$(cd "$build" && pwd) || exit 2
bin=$build/snorkelvisan
[ -x "$bin" ] || { echo "no $bin: build the snorkelvisan target first" >&2; exit 2; }
[ -d "$build/data" ] || { echo "no $build/data: build the data target first" >&2; exit 2; }
if [ "$use_dosbox" -eq 1 ] && ! command -v dosbox >/dev/null; then
  echo "bench: dosbox is not installed (scripts/install-deps.sh --bench): no DOSBox figure"
  use_dosbox=0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/snv-bench.XXXXXX")
xvfb_pid=""
demo_pid=""
dosbox_pid=""
sampler_pid=""
cleanup() {
  for p in "$demo_pid" "$dosbox_pid" "$sampler_pid" "$xvfb_pid"; do [ -n "$p" ] && kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -shared -fPIC -o "$work/first_present.so" "$(dirname "$0")/first_present.c" -ldl || exit 2

audio=()
if [ "$real_display" -eq 0 ]; then
  Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$work/display")"
  audio=(SDL_AUDIODRIVER=dummy)
fi

hz=$(getconf CLK_TCK)
# User and system ticks of /proc/$1 (a process, or a process's task); nothing when it cannot be read.
read_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat" 2>/dev/null; }
ticks() { read_ticks "$1" || echo 0; }

# The DOSBox program, byte by byte: mode 13h; then for ever: wait while the retrace bit (3DAh
# bit 3) is set, wait while it is clear, and ask int 16h whether a key waits; a key ends it.
printf '%b' '\xB8\x13\x00\xCD\x10' \
  '\xBA\xDA\x03\xEC\xA8\x08\x75\xFB\xEC\xA8\x08\x74\xFB' \
  '\xB4\x01\xCD\x16\x74\xED' \
  '\xB4\x00\xCD\x16\xB8\x03\x00\xCD\x10\xB8\x00\x4C\xCD\x21' >"$work/RETRACE.COM"
printf '[sdl]\nfullscreen=false\n[dosbox]\nmachine=svga_s3\n[cpu]\ncore=auto\ncycles=auto\n' >"$work/dosbox.conf"

# Every 0.2 s, each thread of process $1 as "tid name ticks" into $2; the last line of a thread
# is its total (a thread that ended between two samples loses at most 0.2 s of its time). A thread
# that ends between the reads of its name and its ticks writes no line: it keeps its last reading.
sample_threads() {
  local t name used
  while kill -0 "$1" 2>/dev/null; do
    for t in /proc/"$1"/task/*; do
      name=$(cat "$t/comm" 2>/dev/null | tr ' ' '_')
      used=$(read_ticks "${t#/proc/}")
      [ -n "$name" ] && [ -n "$used" ] && echo "${t##*/} $name $used"
    done
    sleep 0.2
  done >>"$2"
}

find_window() {
  xdotool search --name "$1" 2>/dev/null | head -1
}

run_size() {
  local size=$1 width=${1%x*} height=${1#*x}
  local out="$work/run-$size"
  mkdir -p "$out"
  : >"$out/threads"
  local load_before
  load_before=$(cut -d' ' -f1 /proc/loadavg)
  local xvfb_before=0
  [ -n "$xvfb_pid" ] && xvfb_before=$(ticks "$xvfb_pid")

  local dosbox_before=0 dosbox_started=0
  if [ "$use_dosbox" -eq 1 ]; then
    (cd "$work" && exec env "${audio[@]}" dosbox -conf "$work/dosbox.conf" -c "mount c $work" -c "c:" \
      -c "RETRACE.COM" -c "exit" >"$out/dosbox.txt" 2>&1) &
    dosbox_pid=$!
    for _ in $(seq 100); do [ -n "$(find_window 'DOSBox')" ] && break; sleep 0.1; done
    sleep 1  # past its start-up
    dosbox_before=$(ticks "$dosbox_pid")
    dosbox_started=$(date +%s%N)
  fi

  local start_ns
  start_ns=$(date +%s%N)
  (cd "$build/data" && exec env "${audio[@]}" SNV_BENCH_START_NS="$start_ns" LD_PRELOAD="$work/first_present.so" \
    /usr/bin/time -f "bench: cpu %U user %S system, %e s wall, peak %M KB" "$bin" >"$out/stdout.txt" 2>"$out/stderr.txt") &
  demo_pid=$!
  local window="" program=""
  for _ in $(seq 100); do
    window=$(find_window '^Snorkelvisan$')
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window appeared: $(cat "$out/stderr.txt")" >&2; exit 1; }
  program=$(ps --ppid "$demo_pid" -o pid= | tr -d ' ')
  [ -n "$program" ] && { sample_threads "$program" "$out/threads" & sampler_pid=$!; }
  xdotool windowsize --sync "$window" "$width" "$height" 2>/dev/null
  local shown
  shown=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: //p')

  key() { xdotool windowfocus --sync "$window" 2>/dev/null; xdotool key --clearmodifiers "$1"; }
  if [ -n "$key_after" ]; then
    sleep "$key_after"
    key space
  fi
  # The credits end with this line; then one key closes the window.
  until grep -q "MrGrynkorv" "$out/stdout.txt" 2>/dev/null; do
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.5
  done
  sleep 1
  key Return
  wait "$demo_pid"
  local status=$?
  demo_pid=""
  wait "$sampler_pid" 2>/dev/null
  sampler_pid=""

  local user system wall
  read -r user system wall < <(sed -n 's/^bench: cpu \([0-9.]*\) user \([0-9.]*\) system, \([0-9.]*\) s wall.*/\1 \2 \3/p' "$out/stderr.txt")
  echo "bench: window $size (shown: ${shown:-?}), load average ${load_before} at the start, exit status $status"
  grep '^bench:' "$out/stderr.txt" | sed 's/^bench: /bench:   /'
  awk -v u="$user" -v s="$system" -v w="$wall" -v size="$size" 'BEGIN {
    target = (size == "960x720") ? "at most 2 %" : (size == "1920x1440") ? "at most 3 %" : "none at this size"
    printf "bench:   CPU over wall %.2f %% of one core (target %s)\n", 100 * (u + s) / w, target }'
  # Threads by name: the main thread (the window), snv-demo (the program), SDLAudioP* (sound).
  awk -v hz="$hz" -v w="$wall" '{ last[$1] = $3; name[$1] = $2 }
    END { for (t in last) share[name[t]] += last[t]
          for (n in share) printf "bench:   thread %-14s %.2f %% of one core\n", n, 100 * share[n] / hz / w }' \
    "$out/threads" | sort
  if [ -n "$xvfb_pid" ]; then
    local xvfb_after
    xvfb_after=$(ticks "$xvfb_pid")
    awk -v t=$((xvfb_after - xvfb_before)) -v hz="$hz" -v w="$wall" \
      'BEGIN { printf "bench:   the X server (Xvfb, shared with DOSBox) used %.2f %% of one core besides\n", 100 * t / hz / w }'
  fi
  if [ "$use_dosbox" -eq 1 ]; then
    local dosbox_after dosbox_ns
    dosbox_after=$(ticks "$dosbox_pid")
    dosbox_ns=$(($(date +%s%N) - dosbox_started))
    kill "$dosbox_pid" 2>/dev/null
    wait "$dosbox_pid" 2>/dev/null
    dosbox_pid=""
    awk -v t=$((dosbox_after - dosbox_before)) -v hz="$hz" -v ns="$dosbox_ns" -v u="$user" -v s="$system" -v w="$wall" 'BEGIN {
      d = 100 * t / hz / (ns / 1e9); o = 100 * (u + s) / w
      printf "bench:   DOSBox waiting for the retrace meanwhile: %.2f %% of one core; ratio ours to DOSBox %.2f\n", d, o / d }'
  fi
}

for size in $sizes; do
  run_size "$size"
done
