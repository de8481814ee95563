#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Faults in the real window under Xvfb: the window closed in each scene and in each wait, no
# audio device, a key held down, hundreds of keys at once, a data file removed mid-run, Ctrl-C in
# a terminal, and closed standard streams. Each ends as the bad-input table (docs/bad-input.md)
# says, never hangs, and leaves the terminal as it found it.
#
#   faults_window.sh CASE SNORKELVISAN DATA_DIR SEND_CLOSE
#     close-at-MS       close the window MS milliseconds after the start (a point in a scene or
#                       in one of its waits; docs/bad-input.md lists the points)
#     close-closing     close during the closing picture's 3000 ms
#     close-credits     close while the credits wait for a key
#     close-message     close while a missing-file message waits for a key
#     no-audio          no audio device SDL can open
#     device-stalls     the audio device stops taking sound mid-run (SDL's disk driver writing
#                       into a pipe that is no longer read)
#     held-key          a key held down for three seconds
#     many-keys         three hundred keys at once
#     file-removed      the camp scene's picture removed while the first scene runs
#     interrupt-tty     Ctrl-C with the demo in a terminal
#     closed-streams    started with its standard output, error or all three closed, or its
#                       standard output a pipe no one reads
#     out-of-memory     too little memory to start the program's thread
#     screenshot-gone-folder  Print Screen in a start folder that was removed
#     screenshot-killed Print Screen, then SIGKILL while the picture may be being written
#
# Exit status 0 when it passes, 77 (skipped) when the data set is not complete, else 1.
set -uo pipefail

case=$1
bin=$2
data=$3
send_close=$4
fail_context=$case
source "$(dirname "$0")/window_harness.sh" faults

no_window() { ! find_window; }

for f in inrbild.sci indi1.spr vup-indi.gdm MSE.CFG SB16.MSE; do
  [ -f "$data/$f" ] || missing_data "$f"
done

# Sleeps until $1 ms after the demo started.
sleep_until() {
  local left=$(($1 - ($(now_ms) - started_at)))
  [ "$left" -gt 0 ] && sleep "$((left / 1000)).$(printf %03d $((left % 1000)))"
  kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended by itself before $1 ms: $(cat "$work/stdout.txt" "$work/stderr.txt")"
}

# Closes the window and expects a prompt end with status 0 and no window left.
close_and_expect_end() {
  local asked=$(now_ms)
  "$send_close" "$window" || fail "could not send the close request"
  wait_exit 2000
  echo "closed: ended $(($(now_ms) - asked)) ms after the request, status $status"
  [ "$status" -eq 0 ] || fail "exit status $status after a close, expected 0"
  [ -z "$(xdotool search --name '^Snorkelvisan$' 2>/dev/null)" ] || fail "a window is left"
}

# The credits reached the terminal, and nothing but text did (no control sequences).
expect_credits_on_stdout() {
  grep -q "MrGrynkorv har inga kompisar!" "$work/stdout.txt" || fail "no credits on stdout: $(cat "$work/stdout.txt")"
  if LC_ALL=C grep -q $'\x1b' "$work/stdout.txt"; then fail "control sequences on stdout"; fi
}

# After the credits the window waits for a key; one ends the program with status 0.
end_after_credits() {
  wait_for 8000 grep -q "MrGrynkorv har inga kompisar!" "$work/stdout.txt" || fail "the run did not reach the credits"
  sleep 0.3
  kill -0 "$demo_pid" 2>/dev/null || fail "the window closed before a key after the credits"
  press_key Return
  wait_exit 2000
  [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
  expect_credits_on_stdout
}

case "$case" in
close-at-*)
  at=${case#close-at-}
  start_xvfb
  start_demo "$data"
  sleep_until "$at"
  close_and_expect_end
  ! grep -q "MrGrynkorv" "$work/stdout.txt" || fail "the credits were printed after a close mid-run"
  ;;

close-closing)
  start_xvfb
  start_demo "$data"
  sleep_until 1000
  press_key space
  sleep 1.5
  kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended during the closing picture"
  close_and_expect_end
  ;;

close-credits)
  start_xvfb
  start_demo "$data"
  sleep_until 1000
  press_key space
  wait_for 8000 grep -q "MrGrynkorv har inga kompisar!" "$work/stdout.txt" || fail "the run did not reach the credits"
  sleep 0.5
  close_and_expect_end
  expect_credits_on_stdout
  ;;

close-message)
  start_xvfb
  # A data set without its first file: the DOS message waits for a key.
  mkdir "$work/partial"
  cp "$data"/* "$work/partial/"
  rm "$work/partial/indi1.spr"
  start_demo "$work/partial"
  wait_for 5000 grep -q "Kan inte öppna filen indi1.spr" "$work/stdout.txt" || fail "no message: $(cat "$work/stdout.txt")"
  sleep 0.5
  close_and_expect_end
  ;;

no-audio)
  start_xvfb
  # SDL_AUDIODRIVER naming a driver that does not exist: no audio device can be opened.
  start_demo "$data" SDL_AUDIODRIVER=no-such-driver
  wait_for 3000 grep -q "Sound device does not respond" "$work/stdout.txt" || fail "no message: $(cat "$work/stdout.txt")"
  sleep_until 2000
  press_key space
  end_after_credits
  ;;

device-stalls)
  start_xvfb
  mkfifo "$work/audio"
  dd if="$work/audio" of=/dev/null bs=4096 2>/dev/null &
  reader=$!
  start_demo "$data" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio"
  sleep_until 3000
  kill -STOP "$reader"
  # With the sound no longer heard the song cannot pace the scenes; the stand-in song takes over
  # after a second, so the scene sees the key at its next test and the text screen follows.
  sleep_until 5500
  press_key space
  sleep 2.5
  import -window "$window" -depth 8 "ppm:$work/after-key.ppm" 2>>"$work/import.log"
  mean=$(convert "$work/after-key.ppm" -format '%[fx:mean]' info:)
  kill -CONT "$reader"
  awk -v m="$mean" 'BEGIN { exit !(m < 0.01) }' ||
    fail "2.5 s after the key the scenes still show a picture (mean $mean): they wait for the stalled device"
  echo "scenes ended with the device stalled (screen mean $mean)"
  # Closing a device waits for its output to drain; now that it drains, the run ends as usual.
  end_after_credits
  kill "$reader" 2>/dev/null
  ;;

held-key)
  start_xvfb
  start_demo "$data"
  sleep_until 1000
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool keydown x
  sleep 3
  xdotool keyup x
  end_after_credits
  ;;

many-keys)
  start_xvfb
  start_demo "$data"
  sleep_until 1000
  keys=()
  for i in $(seq 1 100); do keys+=(a Left 7); done
  press_key --delay 0 "${keys[@]}"
  end_after_credits
  ;;

file-removed)
  start_xvfb
  mkdir "$work/data"
  cp -L "$data"/* "$work/data/"
  start_demo "$work/data"
  # The camp scene's background goes while the first counting pass runs; the scene reads it.
  sleep_until 1500
  rm "$work/data/indiabak.sci"
  wait_for 30000 grep -q "Kan inte öppna filen indiabak.sci" "$work/stdout.txt" ||
    fail "no message for the removed picture: $(cat "$work/stdout.txt")"
  sleep 0.5
  kill -0 "$demo_pid" 2>/dev/null || fail "the program did not wait for a key after the message"
  press_key x
  wait_exit 2000
  [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
  ! grep -q "MrGrynkorv" "$work/stdout.txt" || fail "credits after a missing picture"
  ;;

interrupt-tty)
  start_xvfb
  # The demo in the foreground of a terminal of its own (a pseudo-terminal made by script), its
  # console output going there; Ctrl-C typed into that terminal ends it with status 130, and the
  # terminal's settings are the same afterwards.
  cat >"$work/in-tty.sh" <<INTTY
stty -g >"$work/stty.before"
cd "$data" && SDL_AUDIODRIVER=dummy "$bin" 2>"$work/stderr.txt"
echo \$? >"$work/status"
stty -g >"$work/stty.after"
INTTY
  mkfifo "$work/tty-in"
  script -qefc "bash $work/in-tty.sh" /dev/null <"$work/tty-in" >"$work/tty.log" 2>&1 &
  tty_pid=$!
  exec 7>"$work/tty-in"
  started_at=$(now_ms)
  wait_for 10000 find_window || fail "no window appeared; stderr: $(cat "$work/stderr.txt" 2>/dev/null)"
  sleep 1.5
  asked=$(now_ms)
  printf '\003' >&7
  wait_for 3000 test -s "$work/stty.after" || fail "the demo did not end within 3 s of Ctrl-C"
  echo "Ctrl-C: ended within $(($(now_ms) - asked)) ms"
  exec 7>&-
  wait "$tty_pid" 2>/dev/null
  [ "$(cat "$work/status")" -eq 130 ] || fail "exit status $(cat "$work/status"), expected 130"
  cmp -s "$work/stty.before" "$work/stty.after" || fail "the terminal settings changed"
  [ -z "$(xdotool search --name '^Snorkelvisan$' 2>/dev/null)" ] || fail "a window is left"
  if LC_ALL=C grep -q $'\x1b' "$work/tty.log"; then fail "control sequences in the terminal"; fi
  ;;

closed-streams)
  start_xvfb
  # A closed descriptor 1 or 2 must not be given to the X connection: the console text (the
  # credits) or ALSA's lines about a missing sound card (SDL_AUDIODRIVER=alsa on a machine
  # without one) would go into it and the window would hang. Each way the run ends on keys.
  # A standard output no one reads (| true) is taken as a closed one.
  for closed in stdout stderr all broken; do
    case $closed in
    stdout) (cd "$data" && exec env SDL_AUDIODRIVER=dummy "$bin" >&- 2>"$work/stderr.txt") & ;;
    broken) (set -o pipefail; cd "$data" && env SDL_AUDIODRIVER=dummy "$bin" 2>"$work/stderr.txt" | true) & ;;
    stderr) (cd "$data" && exec env SDL_AUDIODRIVER=alsa "$bin" >"$work/stdout.txt" 2>&-) & ;;
    all) (cd "$data" && exec env SDL_AUDIODRIVER=alsa "$bin" <&- >&- 2>&-) & ;;
    esac
    demo_pid=$!
    started_at=$(now_ms)
    window=""
    wait_for 10000 window_or_end
    [ -n "$window" ] || fail "$closed closed: no window appeared"
    sleep_until 1500
    press_key space
    # The closing picture takes 3000 ms; then a key ends the text screen of the credits.
    sleep 3.5
    for attempt in 1 2 3 4 5 6; do
      kill -0 "$demo_pid" 2>/dev/null || break
      press_key Return
      sleep 0.5
    done
    wait_exit 2000
    [ "$status" -eq 0 ] || fail "$closed closed: exit status $status, expected 0"
    [ "$closed" != stderr ] || expect_credits_on_stdout
    echo "$closed closed: ended on the keys"
    wait_for 3000 no_window
  done
  ;;

out-of-memory)
  # Too little memory for the program's thread: one line and the failure status, no abort. A
  # sanitizer build reserves more address space than any such limit and cannot be run so.
  (ulimit -v 1048576 && "$bin" --help >/dev/null 2>&1) ||
    { echo "SKIP: this build cannot run under a memory limit"; exit 77; }
  start_xvfb
  (cd "$data" && ulimit -v 40000 && exec env SDL_AUDIODRIVER=dummy "$bin" >/dev/null 2>"$work/stderr.txt") &
  demo_pid=$!
  wait_exit 10000
  [ "$status" -eq 1 ] || fail "exit status $status, expected 1: $(cat "$work/stderr.txt")"
  [ "$(wc -l <"$work/stderr.txt")" -eq 1 ] && grep -q "^snorkelvisan: out of memory: " "$work/stderr.txt" ||
    fail "not one line saying what could not be had: $(cat "$work/stderr.txt")"
  ;;

screenshot-gone-folder)
  # Started in a folder that is then removed: Print Screen says it cannot save, and saves nothing
  # in the data folder the program runs in.
  start_xvfb
  mkdir "$work/gone"
  (cd "$work/gone" && rmdir "$work/gone" && exec env SDL_AUDIODRIVER=dummy "$bin" --data "$data" \
    >"$work/stdout.txt" 2>"$work/stderr.txt") &
  demo_pid=$!
  started_at=$(now_ms)
  wait_for 10000 window_or_end
  [ -n "$window" ] || fail "no window appeared: $(cat "$work/stderr.txt")"
  sleep_until 1000
  press_key Print
  said() { grep -q "cannot save a screenshot: the folder the program was started in cannot be named" \
    "$work/stderr.txt"; }
  wait_for 3000 said || fail "no line saying the screenshot cannot be saved: $(cat "$work/stderr.txt")"
  ls "$data" | grep -q '^snorkelvisan-[0-9]*\.png$' && fail "a screenshot went into the data folder"
  kill "$demo_pid"
  wait_exit 2000
  ;;

screenshot-killed)
  # Print Screen, then SIGKILL a moment later while the picture may be being written: whatever is
  # left under a screenshot's name is a whole picture, and nothing else is left.
  start_xvfb
  mkdir "$work/shots"
  demo_args=(--data "$data")
  for delay in 0 10 20 30 40 50 60 80 100; do
    start_demo "$work/shots"
    sleep 0.7
    press_key Print
    sleep "0.$(printf %03d "$delay")"
    kill -KILL "$demo_pid"
    wait "$demo_pid" 2>/dev/null
    demo_pid=""
    window=""
  done
  for f in "$work/shots"/* ; do
    [ -e "$f" ] || continue
    name=${f##*/}
    [[ $name =~ ^snorkelvisan-[0-9]{4}\.png$ ]] || fail "left behind: $name"
    [ "$(identify -format %wx%h "$f" 2>/dev/null)" = 1600x1200 ] || fail "$name is not a whole picture"
  done
  echo "left: $(ls "$work/shots" | tr '\n' ' ')"
  ;;

*)
  echo "usage: $0 CASE SNORKELVISAN DATA_DIR SEND_CLOSE" >&2
  exit 2
  ;;
esac
echo "PASS: $case"
rm -rf "$work"
