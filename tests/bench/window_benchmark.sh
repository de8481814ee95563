#!/usr/bin/env bash
# Runs the demo in its window and reports CPU time over wall time (target: at most 5 %), peak
# memory (target: under 64 MB) and the time to the first frame (target: 150 ms). Run by hand.
#
#   tests/bench/window_benchmark.sh [--real-display] [--key-after SECONDS] [BUILD_DIR]
#
# BUILD_DIR (default: build) holds snorkelvisan and data/. Without --real-display the window
# opens on a private Xvfb with SDL's dummy audio driver; with it, on $DISPLAY with real sound.
# The run goes to its end (about two minutes) unless --key-after cuts the scenes short; a key
# then closes the credits.
set -uo pipefail

real_display=0
key_after=""
build=build
while [ $# -gt 0 ]; do
  case "$1" in
    --real-display) real_display=1 ;;
    --key-after) key_after=$2; shift ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) build=$1 ;;
  esac
  shift
done
build=$(cd "$build" && pwd) || exit 2
bin=$build/snorkelvisan
[ -x "$bin" ] || { echo "no $bin: build the snorkelvisan target first" >&2; exit 2; }
[ -d "$build/data" ] || { echo "no $build/data: build the data target first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/snv-bench.XXXXXX")
xvfb_pid=""
demo_pid=""
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -shared -fPIC -o "$work/first_present.so" "$(dirname "$0")/first_present.c" -ldl || exit 2

audio=()
if [ "$real_display" -eq 0 ]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$work/display")"
  audio=(SDL_AUDIODRIVER=dummy)
fi

ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
hz=$(getconf CLK_TCK)
xvfb_before=0
[ -n "$xvfb_pid" ] && xvfb_before=$(ticks "$xvfb_pid")

cd "$build/data"
start_ns=$(date +%s%N)
env "${audio[@]}" SNV_BENCH_START_NS="$start_ns" LD_PRELOAD="$work/first_present.so" \
  /usr/bin/time -f "bench: cpu %U user %S system, %e s wall, peak %M KB" "$bin" >"$work/stdout.txt" 2>"$work/stderr.txt" &
demo_pid=$!

window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Snorkelvisan$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window appeared: $(cat "$work/stderr.txt")" >&2; exit 1; }
key() { xdotool windowfocus --sync "$window" 2>/dev/null; xdotool key --clearmodifiers "$1"; }

if [ -n "$key_after" ]; then
  sleep "$key_after"
  key space
fi
# The credits end with this line; then one key closes the window.
until grep -q "MrGrynkorv" "$work/stdout.txt" 2>/dev/null; do
  kill -0 "$demo_pid" 2>/dev/null || break
  sleep 0.5
done
sleep 1
key Return
wait "$demo_pid"
status=$?
demo_pid=""

grep '^bench:' "$work/stderr.txt"
read -r user system wall < <(sed -n 's/^bench: cpu \([0-9.]*\) user \([0-9.]*\) system, \([0-9.]*\) s wall.*/\1 \2 \3/p' "$work/stderr.txt")
awk -v u="$user" -v s="$system" -v w="$wall" 'BEGIN { printf "bench: CPU over wall %.2f %% (target at most 5 %%)\n", 100 * (u + s) / w }'
if [ -n "$xvfb_pid" ]; then
  xvfb_after=$(ticks "$xvfb_pid")
  awk -v t=$((xvfb_after - xvfb_before)) -v hz="$hz" -v w="$wall" 'BEGIN { printf "bench: the X server (Xvfb) used %.2f %% of a core besides\n", 100 * t / hz / w }'
fi
echo "bench: exit status $status"
