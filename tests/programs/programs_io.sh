#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The tools in a hostile environment, each case as docs/bad-input.md says:
#
#   programs_io.sh CASE BUILD_DIR DATA_DIR
#     closed-streams  started with its standard output (or all three streams) closed, a tool does
#                     its work and none of its files is given descriptor 0, 1 or 2 (the recorder's
#                     frame list holds no console text)
#     full-stdout     a standard output that cannot be written (/dev/full) fails the program with
#                     a message, also after --help
#     fifo-config     a FIFO in place of "MSE.CFG": the set-up program's menu does not wait for
#                     a writer, it has no current setting to offer
#     endless-input   the converters on /dev/zero and /dev/urandom, and the set-up program reading
#                     /dev/zero, stop with a message within a bounded memory
#
# Exit status 0 when it passes, 77 (skipped) when a tool is not built, else 1.
set -uo pipefail

case=$1
build=$2
data=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/snv-programs.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $case: $*"
  failed=1
}

record=$build/snorkelvisan-record
setup=$build/snorkelvisan-setup
convert=$build/snorkelvisan-convert
for tool in "$record" "$setup" "$convert"; do
  [ -x "$tool" ] || { echo "SKIP: $tool is not built"; exit 77; }
done

case "$case" in
closed-streams)
  # The recorder's frames: every line of frames.txt is "MS NAME" or "MS end" (with only the
  # standard output closed, the list would be given descriptor 1 and get the credits).
  (cd "$data" && exec "$record" --keys 0 --frames "$work/frames" >&- 2>"$work/stderr.txt")
  status=$?
  [ "$status" -eq 0 ] || fail "recorder: exit status $status"
  if [ -s "$work/frames/frames.txt" ]; then
    bad=$(grep -cvE '^[0-9]+\.[0-9]{3} (frame-[0-9]{6}\.png|end)$' "$work/frames/frames.txt")
    [ "$bad" -eq 0 ] || fail "recorder: $bad lines of frames.txt are not frames: $(head -3 "$work/frames/frames.txt")"
    tail -1 "$work/frames/frames.txt" | grep -q ' end$' || fail "recorder: frames.txt does not end with its end line"
  else
    fail "recorder: no frames.txt"
  fi
  # The set-up program writes the configuration it is given.
  mkdir "$work/setup"
  (cd "$work/setup" && exec "$setup" --device gus <&- >&- 2>&-)
  status=$?
  [ "$status" -eq 0 ] || fail "setup: exit status $status"
  cmp -s "$work/setup/MSE.CFG" <(printf '\x01\x00\x40\x02\x0b\x00\x01\x00\x00\x00') ||
    fail "setup: MSE.CFG is not the GUS at 220h, IRQ 11, DMA 1: $(od -An -tx1 "$work/setup/MSE.CFG" 2>&1)"
  # The converter's output is the picture it read.
  "$convert" sci2png "$data/nalle.sci" "$work/nalle.png" <&- >&- 2>&- &&
    "$convert" png2sci "$work/nalle.png" "$work/nalle.sci" <&- >&- 2>&-
  status=$?
  [ "$status" -eq 0 ] || fail "convert: exit status $status"
  cmp -s "$data/nalle.sci" "$work/nalle.sci" || fail "convert: the round trip did not give the picture back"
  ;;

full-stdout)
  runs=("$setup --help" "$convert --help" "$record --help" "$setup --device sb16")
  for program in snorkelvisan snorkelvisan-showcase snorkelvisan-assets; do
    [ -x "$build/$program" ] && runs+=("$build/$program --help")
  done
  for run in "${runs[@]}"; do
    (cd "$work" && exec $run >/dev/full 2>"$work/stderr.txt")
    status=$?
    [ "$status" -ne 0 ] || fail "$run >/dev/full: exit status 0"
    grep -q "cannot write to the standard output: No space left on device" "$work/stderr.txt" ||
      fail "$run >/dev/full: no message: $(cat "$work/stderr.txt")"
  done
  ;;

fifo-config)
  mkdir "$work/setup"
  mkfifo "$work/setup/MSE.CFG"
  (cd "$work/setup" && echo 0 | exec timeout 20 "$setup" >"$work/stdout.txt" 2>"$work/stderr.txt")
  status=$?
  [ "$status" -eq 0 ] || fail "setup: exit status $status: $(cat "$work/stderr.txt")"
  ! grep -q "MSE.CFG now" "$work/stdout.txt" || fail "setup offered the FIFO as the current setting"
  [ -f "$work/setup/MSE.CFG" ] || fail "setup did not write MSE.CFG in place of the FIFO"
  ;;

endless-input)
  # 1 GiB of memory is far more than any of them needs, and far less than endless input would
  # take: a limit on the address space, or, for a sanitizer build (which reserves terabytes of
  # address space for itself), the sanitizer's own limit on the memory in use.
  if (ulimit -v 1048576 && "$convert" --help >/dev/null 2>&1); then
    ulimit -v 1048576
  else
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=1024"
  fi
  mkdir "$work/out"
  for run in "$convert sci2png /dev/zero $work/out/o.png" "$convert png2sci /dev/zero $work/out/o.sci" \
             "$convert spr2png /dev/urandom $work/out/o.png 100"; do
    timeout 60 $run >/dev/null 2>"$work/stderr.txt"
    status=$?
    [ "$status" -eq 1 ] || fail "$run: exit status $status, expected 1"
    grep -q "larger than 64 MiB" "$work/stderr.txt" || fail "$run: no message: $(cat "$work/stderr.txt")"
    [ -z "$(ls "$work/out")" ] || fail "$run: left $(ls "$work/out")"
  done
  mkdir "$work/setup"
  (cd "$work/setup" && exec timeout 60 "$setup" </dev/zero >/dev/null 2>"$work/stderr.txt")
  status=$?
  [ "$status" -eq 1 ] || fail "setup </dev/zero: exit status $status, expected 1"
  grep -q "an answer longer than" "$work/stderr.txt" || fail "setup </dev/zero: no message: $(cat "$work/stderr.txt")"
  [ ! -e "$work/setup/MSE.CFG" ] || fail "setup </dev/zero wrote MSE.CFG"
  ;;

*)
  echo "usage: $0 closed-streams|full-stdout|fifo-config|endless-input BUILD_DIR DATA_DIR" >&2
  exit 2
  ;;
esac
[ "$failed" -eq 0 ] || exit 1
echo "PASS: $case"
