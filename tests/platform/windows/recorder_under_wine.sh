#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows recorder under wine against the native one: the same trace, PNG frames (with
# their list) and WAV byte for byte, written into a folder with a name outside every ANSI code
# page and over an older file of the same name (replaced whole); a video
# without an ffmpeg.exe refused at the start with status 69 in one line; Ctrl-C leaving nothing.
#   usage: recorder_under_wine.sh NATIVE_BUILD WINDOWS_BUILD   (in a wine session: wine_session.sh)
set -uo pipefail
native_build=${1:?usage: recorder_under_wine.sh NATIVE_BUILD WINDOWS_BUILD}
windows_build=${2:?usage: recorder_under_wine.sh NATIVE_BUILD WINDOWS_BUILD}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# `section` counts the failures of the part being checked, for its "ok" line.
section=0
fail() { echo "FAIL recorder: $*"; failed=1; section=$((section + 1)); }
passed() { [ $section = 0 ] && echo "ok   recorder: $*"; section=0; }

# A short run: the scenes cut by a key in the camp scene, then the closing picture and credits.
args=(--keys 20000 --hold 500)
(cd "$native_build/data" && ../snorkelvisan-record "${args[@]}" --trace "$work/native.trace" \
  --frames "$work/native-frames" --wav "$work/native.wav" >/dev/null 2>"$work/native.err") ||
  { echo "FAIL recorder: the native recorder failed: $(cat "$work/native.err")"; exit 1; }

out="$work/Запись åäö"
mkdir "$out"
echo "an older trace" >"$out/run.trace"
(cd "$windows_build/data" && wine ../snorkelvisan-record.exe "${args[@]}" --trace "$out/run.trace" \
  --frames "$out/frames" --wav "$out/run.wav" >"$work/wine.out" 2>"$work/wine.err")
status=$?
[ $status -eq 0 ] || fail "status $status: $(cat "$work/wine.err")"
cmp -s "$work/native.trace" "$out/run.trace" || fail "the trace differs: $(cmp "$work/native.trace" "$out/run.trace" 2>&1)"
diff -rq "$work/native-frames" "$out/frames" >"$work/frames.diff" || fail "the frames differ: $(head -3 "$work/frames.diff")"
frames=$(find "$out/frames" -name 'frame-*.png' | wc -l)
[ "$frames" -gt 50 ] || fail "only $frames frames"
# The recorder plays without dither: the sound is the same bytes on every machine.
cmp -s "$work/native.wav" "$out/run.wav" || fail "the WAV differs: $(cmp "$work/native.wav" "$out/run.wav" 2>&1)"
leftover=$(find "$out" -name '*.part-*')
[ -z "$leftover" ] || fail "staged files were left: $leftover"
passed "trace, $frames frames and their list and the WAV the same as native, in $(basename "$out")"

# No ffmpeg.exe anywhere: refused before the run, in one line, with nothing left behind.
(cd "$windows_build/data" && PATH=/usr/bin:/bin wine ../snorkelvisan-record.exe "$work/video.mp4" --wav "$work/v.wav" \
  >/dev/null 2>"$work/video.err")
status=$?
[ $status -eq 69 ] || fail "a video without ffmpeg.exe: status $status, expected 69"
[ "$(wc -l <"$work/video.err")" -eq 1 ] && grep -q "no ffmpeg.exe on the PATH or beside snorkelvisan-record.exe" "$work/video.err" ||
  fail "a video without ffmpeg.exe: $(cat "$work/video.err")"
ls "$work" | grep -qE '^(video\.mp4|v\.wav)' && fail "a refused video left files: $(ls "$work")"
passed "a video without ffmpeg.exe refused with status 69: $(cat "$work/video.err")"

# Ctrl-C during a whole run (which takes seconds under wine): status 130, the one line, nothing left.
mkdir "$work/interrupted"
(cd "$windows_build/data" && exec wine ../snorkelvisan-record.exe --wav "$work/interrupted/run.wav" \
  --frames "$work/interrupted/frames" --trace "$work/interrupted/run.trace" >/dev/null 2>"$work/interrupt.err") &
pid=$!
# Once the staged outputs are there, the run is under way.
for _ in $(seq 100); do
  [ -n "$(ls "$work/interrupted")" ] && break
  sleep 0.1
done
sleep 0.5
kill -INT $pid
# A recorder still running 30 s after it (an interrupt stuck on a lock that the ended recording
# thread held, as one did) fails the test instead of holding up CI.
for _ in $(seq 300); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
  wineserver -k
  wait $pid
  fail "Ctrl-C: the recorder had not ended 30 s after it; $(cat "$work/interrupt.err")"
  exit 1
fi
wait $pid
status=$?
[ $status -eq 130 ] || fail "Ctrl-C: status $status, expected 130; $(cat "$work/interrupt.err")"
grep -q "snorkelvisan-record: interrupted; nothing was kept" "$work/interrupt.err" || fail "Ctrl-C: $(cat "$work/interrupt.err")"
[ -z "$(ls "$work/interrupted")" ] || fail "Ctrl-C left: $(ls "$work/interrupted")"
passed "Ctrl-C mid-run ended with 130 and left nothing"
exit $failed
