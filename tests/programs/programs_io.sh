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
#                     a writer, it has no current setting to offer, and its answer goes into the
#                     FIFO, which stays
#     endless-input   the converters on /dev/zero and /dev/urandom, and the set-up program reading
#                     /dev/zero, stop with a message within a bounded memory
#
# and what each tool's output does to what is at its name:
#     devices         (as root) character devices and /dev/stdout to a pipe, in a mount namespace
#                     of the test's own with a /dev of its own: each is written straight into and
#                     stays what it was; a video's scratch files go to $TMPDIR and are gone after
#     fifos           a FIFO as the converter's, the recorder's and the set-up program's output:
#                     written into, to its reader, and still a FIFO
#     links           a symbolic link as the output: the file it leads to gets the new content and
#                     keeps its mode, the link stays a link, nothing is left beside either
#     planted         a link planted at the converter's old temporary name (OUT.tmp-PID) is not
#                     followed
#     menu-stop       the set-up program's menu stopped with Ctrl-Z and brought back with fg reads
#                     its keys one by one again
#
# Exit status 0 when it passes, 77 (skipped) when a tool is not built or the case needs root,
# else 1.
set -uo pipefail

case=$1
build=$2
data=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/snv-programs.XXXXXX")
trap 'rm -rf "$work"' EXIT
short=(--keys 0 --hold 0)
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
  # The answer goes into the FIFO, to whoever reads it; the FIFO stays.
  timeout 20 cat "$work/setup/MSE.CFG" >"$work/read.bin" &
  reader=$!
  (cd "$work/setup" && echo 0 | exec timeout 20 "$setup" >"$work/stdout.txt" 2>"$work/stderr.txt")
  status=$?
  wait "$reader"
  [ "$status" -eq 0 ] || fail "setup: exit status $status: $(cat "$work/stderr.txt")"
  ! grep -q "MSE.CFG now" "$work/stdout.txt" || fail "setup offered the FIFO as the current setting"
  [ -p "$work/setup/MSE.CFG" ] || fail "setup replaced the FIFO"
  got=$(stat -c %s "$work/read.bin")
  [ "$got" -eq 10 ] || fail "the FIFO's reader got $got bytes, not 10"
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

devices)
  [ "$(id -u)" -eq 0 ] || { echo "SKIP: making device nodes needs root"; exit 77; }
  unshare -m --propagation private true 2>/dev/null || { echo "SKIP: no mount namespace here"; exit 77; }
  # Everything below runs in the namespace, on a tmpfs /dev of its own: the machine's /dev is
  # never written. The results come back in $work/result.
  export record setup convert data work
  unshare -m --propagation private bash -c '
    set -u
    mount -t tmpfs snv-test-dev /dev || exit 3
    mknod -m 666 /dev/null c 1 3 && mknod -m 666 /dev/video.mkv c 1 3 && ln -s /proc/self/fd /dev/fd &&
      ln -s /proc/self/fd/1 /dev/stdout && ln -s /proc/self/fd/2 /dev/stderr || exit 3
    mkdir "$work/setup" "$work/tmp" && mknod -m 666 "$work/setup/MSE.CFG" c 1 3 || exit 3
    kind() { stat -c %F "$1"; }
    {
      "$convert" sci2png "$data/nalle.sci" /dev/null; echo "convert $? $(kind /dev/null)"
      (cd "$data" && "$record" --trace /dev/stdout --keys 0 --hold 0 2>/dev/null) | grep -c " exit 0$" >"$work/piped"
      echo "trace-to-stdout ${PIPESTATUS[0]} $(kind /dev/stdout) $(cat "$work/piped")"
      (cd "$data" && "$record" --trace /dev/null --wav /dev/null --keys 0 --hold 0 >/dev/null 2>&1)
      echo "trace-and-wav $? $(kind /dev/null)"
      (cd "$data" && TMPDIR=$work/tmp "$record" /dev/video.mkv --keys 0 --hold 0 >/dev/null 2>&1)
      echo "video $? $(kind /dev/video.mkv) $(ls -A "$work/tmp" | wc -l) $(ls -A /dev | wc -l)"
      (cd "$work/setup" && "$setup" --device gus >/dev/null 2>&1)
      echo "setup $? $(kind "$work/setup/MSE.CFG") $(ls -A "$work/setup" | wc -l)"
    } >"$work/result" 2>&1
  '
  status=$?
  [ "$status" -eq 0 ] || fail "the namespace could not be set up (status $status)"
  expected="convert 0 character special file
trace-to-stdout 0 symbolic link 1
trace-and-wav 0 character special file
video 0 character special file 0 5
setup 0 character special file 1"
  [ "$(cat "$work/result" 2>&1)" = "$expected" ] ||
    fail "what each program left, and its status:"$'\n'"$(cat "$work/result" 2>&1)"$'\n'"expected:"$'\n'"$expected"
  ;;

fifos)
  mkfifo "$work/o.png" "$work/o.trace" "$work/o.wav"
  mkdir "$work/setup" && mkfifo "$work/setup/MSE.CFG"
  for f in o.png o.trace o.wav setup/MSE.CFG; do timeout 60 cat "$work/$f" >"$work/$f.read" & done
  "$convert" sci2png "$data/nalle.sci" "$work/o.png" || fail "convert: exit status $?"
  (cd "$data" && exec timeout 60 "$record" --trace "$work/o.trace" --wav "$work/o.wav" "${short[@]}" >/dev/null 2>&1) ||
    fail "record: exit status $?"
  (cd "$work/setup" && exec timeout 60 "$setup" --device gus >/dev/null) || fail "setup: exit status $?"
  wait
  for f in o.png o.trace o.wav setup/MSE.CFG; do [ -p "$work/$f" ] || fail "$f is no longer a FIFO"; done
  [ "$(head -c 8 "$work/o.png.read" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
    fail "the PNG's reader did not get a PNG"
  grep -q " exit 0$" "$work/o.trace.read" || fail "the trace's reader did not get the trace"
  [ "$(head -c 4 "$work/o.wav.read")" = RIFF ] || fail "the WAV's reader did not get a WAV"
  cmp -s "$work/setup/MSE.CFG.read" <(printf '\x01\x00\x40\x02\x0b\x00\x01\x00\x00\x00') ||
    fail "the configuration's reader did not get the GUS"
  ;;

links)
  mkdir "$work/real" "$work/out" "$work/setup"
  for f in o.png o.trace o.wav MSE.CFG; do
    echo old >"$work/real/$f" && chmod 0640 "$work/real/$f"
  done
  ln -s ../real/o.png "$work/out/o.png"
  ln -s "$work/real/o.trace" "$work/out/o.trace"
  ln -s ../real/o.wav "$work/out/o.wav"
  ln -s ../real/MSE.CFG "$work/setup/MSE.CFG"
  "$convert" sci2png "$data/nalle.sci" "$work/out/o.png" || fail "convert: exit status $?"
  (cd "$data" && exec "$record" --trace "$work/out/o.trace" --wav "$work/out/o.wav" "${short[@]}" >/dev/null 2>&1) ||
    fail "record: exit status $?"
  (cd "$work/setup" && exec "$setup" --device gus >/dev/null) || fail "setup: exit status $?"
  for f in out/o.png out/o.trace out/o.wav setup/MSE.CFG; do
    [ -L "$work/$f" ] || fail "$f is no longer a link"
  done
  for f in o.png o.trace o.wav MSE.CFG; do
    [ "$(stat -c %a "$work/real/$f")" = 640 ] || fail "real/$f has mode $(stat -c %a "$work/real/$f"), not 640"
    ! echo old | cmp -s - "$work/real/$f" || fail "real/$f was not written"
  done
  [ "$(ls -A "$work/real" | tr '\n' ' ')" = "MSE.CFG o.png o.trace o.wav " ] ||
    fail "left in real/: $(ls -A "$work/real")"
  [ "$(ls -A "$work/out" | tr '\n' ' ')" = "o.png o.trace o.wav " ] || fail "left in out/: $(ls -A "$work/out")"
  [ "$(ls -A "$work/setup")" = MSE.CFG ] || fail "left in setup/: $(ls -A "$work/setup")"
  ;;

planted)
  echo precious >"$work/victim"
  # The shell's process number is the converter's once it is exec'd, so the link sits exactly at
  # the name a temporary file made from the process number would take.
  sh -c 'ln -s "$1/victim" "$1/o.png.tmp-$$"; exec "$2" sci2png "$3/nalle.sci" "$1/o.png"' \
    sh "$work" "$convert" "$data" || fail "convert: exit status $?"
  echo precious | cmp -s - "$work/victim" || fail "the planted link's target was overwritten"
  [ -f "$work/o.png" ] && [ ! -L "$work/o.png" ] || fail "o.png is not a file of its own"
  ;;

menu-stop)
  # The menu in a terminal of its own under an interactive bash: Ctrl-Z, then fg. The answer
  # being typed must be read key by key again (no line mode), and Esc still cancel at once.
  command -v python3 >/dev/null || { echo "SKIP: no python3 to drive a terminal"; exit 77; }
  mkdir "$work/setup"
  python3 - "$setup" "$work/setup" <<'PY' || fail "the menu after Ctrl-Z and fg (above)"
import os, pty, select, sys, termios, time
setup, folder = sys.argv[1], sys.argv[2]
pid, fd = pty.fork()
if pid == 0:
    os.chdir(folder)
    os.execvp("bash", ["bash", "--norc", "--noprofile", "-i"])
seen = b""
def keys_then(keys, text):
    """Types `keys`, then waits for `text` in what the terminal shows from then on."""
    global seen
    os.write(fd, keys)
    start, end = len(seen), time.time() + 20
    while text not in seen[start:]:
        if time.time() > end:
            sys.exit("no %r in what the terminal showed: %r" % (text, seen[-400:]))
        if select.select([fd], [], [], 0.1)[0]:
            seen += os.read(fd, 4096)
def keys_one_by_one(why):
    time.sleep(0.5)
    if termios.tcgetattr(fd)[3] & termios.ICANON:
        sys.exit(why)
keys_then(b"PS1='ready> '\n", b"ready> ")
keys_then(("'%s'\n" % setup).encode(), b"Sound device [")
keys_one_by_one("the menu did not take the terminal")
keys_then(b"\x1a", b"Stopped")
keys_then(b"fg\n", b"snorkelvisan-setup")
keys_one_by_one("after Ctrl-Z and fg the answer is read in line mode")
keys_then(b"\x1b", b"cancelled")
os.write(fd, b"exit\n")
os.waitpid(pid, 0)
PY
  [ ! -e "$work/setup/MSE.CFG" ] || fail "the cancelled menu wrote MSE.CFG"
  ;;

*)
  echo "usage: $0 CASE BUILD_DIR DATA_DIR (CASE: closed-streams, full-stdout, fifo-config, endless-input," \
    "devices, fifos, links, planted, menu-stop)" >&2
  exit 2
  ;;
esac
[ "$failed" -eq 0 ] || exit 1
echo "PASS: $case"
