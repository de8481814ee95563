#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The beat where it is heard: the demo in a window under Xvfb plays through a real sound server's
# null sink; the sink's monitor is recorded with the moment each block was played, the screen is
# watched, and each counting picture's appearance is set against its beat's sound (found by
# matching the recording with the recorder's WAV of the same song, beat by beat). Run for SDL's
# pulseaudio driver on pipewire-pulse, its pipewire driver on PipeWire and its pulseaudio driver
# on PulseAudio, each on a server of its own.
#   usage: window_sync.sh BUILD [SERVER:DRIVER ...]   (default: all three)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: window_sync.sh BUILD [SERVER:DRIVER ...]}" && pwd)
shift
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(pipewire:pulseaudio pipewire:pipewire pulseaudio:pulseaudio)
source "$here/../support/sound_server.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/snv-sync.XXXXXX")
xvfb_pid=""
demo_pid=""
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  sound_server_stop
  wait 2>/dev/null || true
}
trap cleanup EXIT

beats=20
# The first counting pass, from the recorder: its sound and the frames of its beats.
(cd "$build/data" && "$build/snorkelvisan-record" --wav "$work/reference.wav" --trace "$work/reference.trace" \
  --keys 10000 >/dev/null 2>"$work/record.log")

: >"$work/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -br -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

# One run of the demo through SERVER with SDL's DRIVER, measured into DIR/offsets.txt; status 1
# when it could not be made or missed a limit.
measure() {
  local server=$1 driver=$2 dir=$3 recorder watcher
  mkdir -p "$dir"
  if ! sound_server_start "$server" "$dir/server"; then
    echo "FAIL $server did not start (kept in $dir)" >"$dir/offsets.txt"
    sound_server_stop
    return 1
  fi
  # The recorder first, until the server's timing of its recording has settled.
  "$build/snv_sync_monitor_record" snv_null.monitor "$dir/monitor.raw" "$dir/monitor.stamps" 40 &
  recorder=$!
  for _ in $(seq 100); do [ -e "$dir/monitor.stamps.steady" ] && break; sleep 0.1; done
  if [ -e "$dir/monitor.stamps.steady" ]; then
    "$build/snv_sync_screen_watch" "$dir/screen.txt" 10 &
    watcher=$!
    (cd "$build/data" && exec env SDL_AUDIODRIVER="$driver" "$build/snorkelvisan" --window 640x480 \
      >"$dir/demo.out" 2>"$dir/demo.err") &
    demo_pid=$!
    wait "$watcher" || true
    kill -INT "$demo_pid" 2>/dev/null || true
    wait "$demo_pid" || true
    demo_pid=""
    sleep 0.5
  fi
  kill -TERM "$recorder" 2>/dev/null || true
  wait "$recorder" || true
  sound_server_stop
  if [ ! -e "$dir/monitor.stamps.steady" ]; then
    echo "FAIL the recording of $server's null sink did not settle (kept in $dir)" >"$dir/offsets.txt"
    return 1
  fi
  "$build/snv_sync_beat_offsets" "$work/reference.wav" "$work/reference.trace" "$dir/monitor.raw" \
    "$dir/monitor.stamps" "$dir/screen.txt" $beats >"$dir/offsets.txt"
}

status=0
summary=()
for run in "${runs[@]}"; do
  server=${run%%:*} driver=${run#*:}
  echo "== SDL's $driver driver on $server"
  # Another run when one misses: on a busy machine a server (never real-time here) or the demo
  # can be kept from the processor for longer than a limit allows (a beat a retrace late, 17.3 ms
  # where its run's others came within 13.6, twice in one CI run). At most three; each is shown.
  result=FAIL
  for attempt in 1 2 3; do
    dir=$work/$server-$driver-$attempt
    if measure "$server" "$driver" "$dir"; then result=ok; fi
    cat "$dir/offsets.txt"
    [ $result = ok ] && break
    [ $attempt != 3 ] && echo "-- that run missed; once more"
  done
  [ $result = ok ] || status=1
  summary+=("$result SDL $driver on $server, run $attempt: $(grep '^median' "$dir/offsets.txt" || echo 'not measured')")
done
printf '%s\n' "${summary[@]}"
[ $status = 0 ] && rm -rf "$work" || echo "(kept in $work)"
exit $status
