#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The page's pictures against its sound, measured as make test-sync measures the window's: the
# page plays in headless Chromium, then in headless Firefox, into the null sink of a PulseAudio of
# its own; the sink's monitor is recorded with when each block was played, the canvas's changes are
# noted at the page's animation frames (page_sync.js), and each beat's picture is timed against its
# note. Prints each browser's median and range; by hand, not in CI.
#   usage: page_sync.sh NATIVE_BUILD WEB_BUILD [chromium|firefox ...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: page_sync.sh NATIVE_BUILD WEB_BUILD [BROWSER ...]}" && pwd)
web_build=$(cd "${2:?usage: page_sync.sh NATIVE_BUILD WEB_BUILD [BROWSER ...]}" && pwd)
shift 2
browsers=("$@")
[ ${#browsers[@]} -gt 0 ] || browsers=(chromium firefox)
source "$here/../../support/sound_server.sh"
trap sound_server_stop EXIT
work=$(mktemp -d "${TMPDIR:-/tmp}/snv-page-sync.XXXXXX")
(cd "$build/data" && "$build/snorkelvisan-record" --wav "$work/reference.wav" --trace "$work/reference.trace" \
  --keys 10000 >/dev/null 2>"$work/record.log")
flags=()
node -e 'process.exit(typeof WebSocket === "undefined" ? 1 : 0)' || flags=(--experimental-websocket)
status=0
for browser in "${browsers[@]}"; do
  dir=$work/$browser
  mkdir -p "$dir"
  echo "== the page in $browser on PulseAudio"
  sound_server_start pulseaudio "$dir/server"
  "$build/snv_sync_monitor_record" snv_null.monitor "$dir/monitor.raw" "$dir/monitor.stamps" 60 &
  recorder=$!
  for _ in $(seq 100); do [ -e "$dir/monitor.stamps.steady" ] && break; sleep 0.1; done
  node "${flags[@]}" "$here/page_sync.js" --browser "$browser" "$web_build/site" "$dir/screen.txt" 9 || status=1
  kill -TERM "$recorder" 2>/dev/null || true
  wait "$recorder" || true
  sound_server_stop
  "$build/snv_sync_beat_offsets" "$work/reference.wav" "$work/reference.trace" "$dir/monitor.raw" \
    "$dir/monitor.stamps" "$dir/screen.txt" 20 | tee "$dir/offsets.txt" | grep -v "^beat" || status=1
done
echo "(kept in $work)"
exit $status
