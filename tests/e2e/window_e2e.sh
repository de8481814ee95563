#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The demo in its real window under Xvfb: a key press soon after the start, the closing picture
# and the credits checked on screenshots, and the exit status; or the missing-file ending in an
# empty folder; or the start with no display at all.
#
#   window_e2e.sh full          SNORKELVISAN DATA_DIR CHECKER
#   window_e2e.sh missing-file  SNORKELVISAN DATA_DIR CHECKER
#   window_e2e.sh quit          SNORKELVISAN DATA_DIR CHECKER SEND_CLOSE
#   window_e2e.sh showcase-key  SNORKELVISAN-SHOWCASE DATA_DIR CHECKER
#   window_e2e.sh no-display    SNORKELVISAN
#   window_e2e.sh x11-errors    CHECK_X11_ERRORS
#
# Exit status 0 when it passes, 77 (skipped) when the data set is not made yet, else 1.
set -uo pipefail

mode=$1
bin=$2
data=${3:-}
checker=${4:-}
send_close=${5:-}
source "$(dirname "$0")/window_harness.sh" e2e

# The tools and the checker first, then the shared Xvfb start.
start_checked_xvfb() {
  [ -x "$checker" ] || fail "the screenshot checker $checker is not built"
  for tool in Xvfb xdotool import xdpyinfo; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
  done
  start_xvfb
}

# Takes a screenshot of the window's contents as $work/$1.ppm.
shoot() {
  import -window "$window" -depth 8 "ppm:$work/$1.ppm" 2>>"$work/import.log"
}

# Screenshots every 200 ms until the checker is satisfied or $2 ms have passed.
shoot_until() {
  local name=$1 limit=$2 check=$3 expected=$4
  shift 4  # the rest goes to the checker after the expected file
  local until=$(($(now_ms) + limit)) n=0
  while :; do
    n=$((n + 1))
    if shoot "$name-$n" && "$checker" "$check" "$work/$name-$n.ppm" "$expected" "$@" >"$work/$name-$n.check"; then
      echo "$name: $(cat "$work/$name-$n.check")"
      return 0
    fi
    [ "$(now_ms)" -ge "$until" ] && break
    sleep 0.2
  done
  echo "$name: $(cat "$work/$name-$n.check" 2>/dev/null)"
  return 1
}

# The credits as the text screen shows them at the end, into $1.
write_credits() {
  cat >"$1" <<'CREDITS'
Snorkelvisan
Besökte Tjotahejt -97


I ett unikt sammarbete mellan Vup och Krodda


Kåd Tjosan och musik av Fjollhorn
tack till Smulan 5 år från Knorrbaggarna inc.
å Vup
å Krodda
å Gnuffa
å Bjelkstam
å fan, en massa andra!


Kvack luktar Häst!
MrGrynkorv har inga kompisar!
CREDITS
}

case "$mode" in
no-display)
  program=$4
  (cd "$data" && exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$bin") >"$work/stdout.txt" 2>"$work/stderr.txt"
  status=$?
  [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
  [ "$(wc -l <"$work/stderr.txt")" -eq 1 ] || fail "expected one line on stderr, got: $(cat "$work/stderr.txt")"
  grep -q "^$program: no display available (SDL: .*); set DISPLAY or run under X11/Wayland\$" "$work/stderr.txt" ||
    fail "unexpected message: $(cat "$work/stderr.txt")"
  echo "no display: $(cat "$work/stderr.txt")"
  ;;

x11-errors)
  # The X errors the window ignores, and those it leaves to Xlib, on a server of its own.
  start_xvfb
  "$bin" || fail "the X11 error filter"
  ;;

no-data)
  # No display either: a program that went on to open its window would say that there is none.
  program=$3
  mkdir "$work/empty"
  (cd "$work/empty" && exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$bin") >"$work/stdout.txt" 2>"$work/stderr.txt"
  status=$?
  [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
  [ -s "$work/stdout.txt" ] && fail "unexpected output: $(cat "$work/stdout.txt")"
  [ "$(wc -l <"$work/stderr.txt")" -eq 1 ] || fail "expected one line on stderr, got: $(cat "$work/stderr.txt")"
  grep -qF "$program: no data set in $work/empty " "$work/stderr.txt" || fail "unexpected message: $(cat "$work/stderr.txt")"
  grep -qF -- "--data DIR or change into it" "$work/stderr.txt" || fail "the message does not say how: $(cat "$work/stderr.txt")"
  echo "no data: $(cat "$work/stderr.txt")"
  ;;

options)
  # The command line without a display: what must end before anything starts ends with its status
  # and its text; a program that went on would find no display and say so with status 1.
  program=$4
  run() {
    (cd "$data" && exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$bin" "$@") >"$work/stdout.txt" \
      2>"$work/stderr.txt"
    status=$?
  }
  run --help
  [ "$status" -eq 0 ] || fail "--help: status $status"
  [ "$(head -1 "$work/stdout.txt")" = "Usage: $program [OPTION]..." ] || fail "--help begins: $(head -1 "$work/stdout.txt")"
  for option in --data --fullscreen --window --scale --version "Print Screen" "F11, Alt+Enter" "Exit status:" \
    "  2    the command line was not valid"; do
    grep -qF -- "$option" "$work/stdout.txt" || fail "--help does not tell of $option"
  done
  [ -s "$work/stderr.txt" ] && fail "--help wrote to stderr: $(cat "$work/stderr.txt")"
  run --version
  [ "$status" -eq 0 ] || fail "--version: status $status"
  grep -qE "^$program [0-9]+\.[0-9]+\.[0-9]+\$" "$work/stdout.txt" || fail "--version: $(cat "$work/stdout.txt")"
  # Each bad command line: status 2, the first line naming what is wrong, the second the pointer.
  while IFS='|' read -r args named; do
    read -ra argv <<<"$args"
    run "${argv[@]}"
    [ "$status" -eq 2 ] || fail "$args: status $status, expected 2; stderr: $(cat "$work/stderr.txt")"
    [ -s "$work/stdout.txt" ] && fail "$args: wrote to stdout"
    [ "$(wc -l <"$work/stderr.txt")" -eq 2 ] || fail "$args: expected two lines, got: $(cat "$work/stderr.txt")"
    head -1 "$work/stderr.txt" | grep -qF -- "$program: " || fail "$args: $(head -1 "$work/stderr.txt")"
    head -1 "$work/stderr.txt" | grep -qF -- "$named" || fail "$args: does not name $named: $(head -1 "$work/stderr.txt")"
    [ "$(tail -1 "$work/stderr.txt")" = "Try '$program --help' for more information." ] ||
      fail "$args: $(tail -1 "$work/stderr.txt")"
  done <<'CASES'
--bogus|'--bogus'
-x|'-x'
extra|'extra'
--window|'--window'
--window 800|'800'
--window 800x|'800x'
--window x600|'x600'
--window=800x600x2|'800x600x2'
--window -800x600|'-800x600'
--window 20x20|'20x20'
--window 99999x600|'99999x600'
--scale|'--scale'
--scale blurry|'blurry'
--scale=|''
--data|'--data'
--data=|'--data'
--fullscreen=yes|'--fullscreen'
--help=me|'--help'
CASES
  # A folder that is not there: one line naming it, status 1, nothing started.
  run --data "$work/nowhere"
  [ "$status" -eq 1 ] || fail "--data to a missing folder: status $status"
  [ "$(wc -l <"$work/stderr.txt")" -eq 1 ] || fail "--data to a missing folder: $(cat "$work/stderr.txt")"
  grep -qF "$program: cannot change into the data folder '$work/nowhere': No such file or directory" "$work/stderr.txt" ||
    fail "--data to a missing folder: $(cat "$work/stderr.txt")"
  echo "options: help, version, 18 bad command lines and a missing folder answered"
  ;;

given-options)
  # Good options under Xvfb: --data from another folder, the window's size, and full screen.
  start_checked_xvfb
  mkdir "$work/elsewhere"
  demo_args=(--data "$data" --window 640x480 --scale integer)
  start_demo "$work/elsewhere"
  size=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
  [ "$size" = 640x480 ] || fail "--window 640x480 gave a window of $size"
  kill "$demo_pid"; wait "$demo_pid" 2>/dev/null; demo_pid=""; window=""
  demo_args=(--fullscreen --data="$data")
  start_demo "$work/elsewhere"
  wait_for 3000 window_is 0,0 1280x1024 || fail "--fullscreen: the window is $(geometry)"
  echo "given options: --data, --window 640x480 and --fullscreen took effect"
  ;;

fullscreen | fullscreen-wm)
  # Without a window manager: 100 F11 and 50 Alt+Enter in about 4 s during the scenes, then the
  # window must be as it was, show the whole picture and still take keys. With and without one:
  # full screen covers the screen with the picture letterboxed, and back gives the window its
  # earlier size and place.
  start_checked_xvfb
  # (With SNV_E2E_WINDOW_MANAGER one runs already: a second would race it for the screen.)
  if [ "$mode" = fullscreen-wm ] && [ -z "${SNV_E2E_WINDOW_MANAGER:-}" ]; then
    command -v openbox >/dev/null || fail "openbox is missing (scripts/install-deps.sh installs it)"
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wait_for 5000 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" ||
      fail "openbox did not start: $(cat "$work/openbox.log")"
  fi
  start_demo "$data"
  xdotool windowfocus --sync "$window" 2>/dev/null
  wait_for 2000 sh -c "xdotool getwindowgeometry $window | grep -q Position" || fail "the window has no place"
  before=$(geometry)
  if [ "$mode" = fullscreen ]; then
    keys=()
    for i in $(seq 50); do keys+=(F11 F11 alt+Return); done
    toggles_at=$(now_ms)
    xdotool key --delay 20 "${keys[@]}"
    echo "150 toggles in $(($(now_ms) - toggles_at)) ms"
    wait_for 2000 window_is $before || fail "after the toggles the window is $(geometry), not $before"
  fi
  press_key space
  shoot_until closing 4000 picture "$data/inrbild.sci" || fail "the closing picture is not shown whole at 4:3"
  write_credits "$work/credits.txt"
  shoot_until credits 6000 text "$work/credits.txt" || fail "the credits are not on the text screen"
  screen=$(xdpyinfo | awk '/dimensions:/ {print $2}')
  press_key F11
  wait_for 3000 window_is 0,0 "$screen" || fail "full screen: the window is $(geometry), not 0,0 $screen"
  sleep 0.3
  import -window root -depth 8 "ppm:$work/full.ppm" && "$checker" text "$work/full.ppm" "$work/credits.txt" ||
    fail "full screen does not show the text screen letterboxed"
  press_key alt+Return
  wait_for 3000 window_is $before || fail "back from full screen the window is $(geometry), not $before"
  shoot_until back 3000 text "$work/credits.txt" || fail "back in the window the text screen is not shown whole"
  press_key Return
  wait_exit 2000
  [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
  echo "full screen: $screen and back to $before"
  ;;

screenshot)
  # Print Screen saves the picture as shown, at 1600x1200, in the folder the demo was started in
  # (here not its data folder), and is never handed to the program: pressed in the scenes, they
  # go on.
  start_checked_xvfb
  mkdir "$work/shots"
  demo_args=(--data "$data")
  start_demo "$work/shots"
  sleep 1
  press_key Print
  shot_name=$(shown_path "$work/shots/snorkelvisan-000" | sed 's/[\\.]/\\&/g')
  saved() { [ "$(grep -c "^snorkelvisan: screenshot saved as ${shot_name}[1-9]\.png\$" "$work/stderr.txt")" -ge "$1" ]; }
  wait_for 3000 saved 1 || fail "no screenshot line on stderr: $(cat "$work/stderr.txt")"
  [ -s "$work/shots/snorkelvisan-0001.png" ] || fail "no snorkelvisan-0001.png in the folder started in"
  sleep 1
  shoot scenes && ! "$checker" picture "$work/scenes.ppm" "$data/inrbild.sci" >/dev/null ||
    fail "Print Screen ended the scenes, as a key would"
  press_key space
  shoot_until closing 4000 picture "$data/inrbild.sci" || fail "the closing picture is not shown"
  press_key Print
  wait_for 3000 saved 2 || fail "no second screenshot line: $(cat "$work/stderr.txt")"
  "$checker" saved "$work/shots/snorkelvisan-0002.png" "$data/inrbild.sci" ||
    fail "the screenshot of the closing picture is not the picture through its palette"
  write_credits "$work/credits.txt"
  shoot_until credits 6000 text "$work/credits.txt" || fail "the credits are not on the text screen"
  press_key Print
  wait_for 3000 saved 3 || fail "no third screenshot line: $(cat "$work/stderr.txt")"
  convert "$work/shots/snorkelvisan-0003.png" -depth 8 "ppm:$work/text-shot.ppm" &&
    [ "$(identify -format %wx%h "$work/shots/snorkelvisan-0003.png")" = 1600x1200 ] &&
    "$checker" text "$work/text-shot.ppm" "$work/credits.txt" || fail "the screenshot of the text screen is wrong"
  press_key Return
  wait_exit 2000
  [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
  [ "$(grep -c screenshot "$work/stderr.txt")" -eq 3 ] || fail "expected three screenshot lines: $(cat "$work/stderr.txt")"
  ls "$data" | grep -q '^snorkelvisan-[0-9]*\.png$' && fail "a screenshot went into the data folder"
  echo "screenshots: $(ls "$work/shots" | tr '\n' ' ')"
  ;;

scaling)
  # Each scaling choice at window sizes of other shapes than its own, wider and taller, checked
  # pixel by pixel on the closing picture against a reference the checker makes itself.
  start_checked_xvfb
  while read -r choice size; do
    demo_args=(--scale "$choice" --window "$size")
    start_demo "$data"
    press_key space
    shoot_until "$choice-$size" 4000 scaled "$data/inrbild.sci" "$choice" ||
      fail "--scale $choice in a $size window is not even"
    kill "$demo_pid"
    wait "$demo_pid" 2>/dev/null
    demo_pid=""
    window=""
  done <<'SIZES'
aspect 1100x700
aspect 700x900
integer 1280x1000
integer 900x900
square 1100x700
square 640x640
SIZES
  ;;

missing-file)
  start_checked_xvfb
  # A data set with one file missing: the first file the demo reads, the first sprite. Its
  # message stays until a key, as on DOS.
  mkdir "$work/partial"
  cp "$data"/* "$work/partial/"
  rm "$work/partial/indi1.spr"
  start_demo "$work/partial"
  printf 'Kan inte \xc3\xb6ppna filen indi1.spr\nTryck en knapp!\n' >"$work/message.txt"
  shoot_until message 5000 text "$work/message.txt" || fail "the message is not on the text screen"
  grep -q "Kan inte öppna filen indi1.spr" "$work/stdout.txt" || fail "stdout lacks the message: $(cat "$work/stdout.txt")"
  press_key x
  wait_exit 2000
  [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
  ;;

quit)
  # Closing the window mid-run ends the program with status 0; Ctrl-C with 130. Both promptly
  # (the time is printed; the 100 ms target is the benchmark's, the limit here only catches a hang).
  start_checked_xvfb
  for how in close interrupt; do
    start_demo "$data"
    sleep 1.5
    kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended by itself: $(cat "$work/stdout.txt" "$work/stderr.txt")"
    asked=$(now_ms)
    if [ "$how" = close ]; then "$send_close" "$window"; expected=0; else kill -INT "$demo_pid"; expected=130; fi
    wait_exit 2000
    echo "$how: ended $(($(now_ms) - asked)) ms after the request, status $status"
    [ "$status" -eq "$expected" ] || fail "$how: exit status $status, expected $expected"
    if [ -n "$(xdotool search --name '^Snorkelvisan$' 2>/dev/null)" ]; then fail "$how: a window is left"; fi
  done
  ;;

full)
  missing=()
  for f in a.sci EN.sci tva.sci tre.sci indianer.sci fyra.sci fem.sci 6.sci sju.sci atta.sci nio.sci tio.sci \
    sma.sci indiabak.sci nalle.sci inrbild.sci indi1.spr indi2.spr d_indi1.spr cp1.spr cp2.spr cp3.spr \
    d_indi2.spr d_indi3.spr d_indi4.spr vup-indi.gdm MSE.CFG; do
    [ -f "$data/$f" ] || missing+=("$f")
  done
  [ ${#missing[@]} -eq 0 ] || missing_data "${missing[@]}"
  start_checked_xvfb
  start_demo "$data"
  # Another shape than 4:3, so the picture must be letterboxed.
  xdotool windowsize "$window" 1100 700
  sleep 0.3
  press_key space
  key_at=$(now_ms)
  # The scenes end at the key; the closing picture follows for 3000 ms.
  shoot_until closing 4000 picture "$data/inrbild.sci" || fail "the closing picture is not shown at 4:3 in its palette"
  echo "closing picture seen $(($(now_ms) - key_at)) ms after the key"
  write_credits "$work/credits.txt"
  shoot_until credits 6000 text "$work/credits.txt" || fail "the credits are not on the text screen"
  grep -q "Besökte Tjotahejt -97" "$work/stdout.txt" || fail "stdout lacks the credits in UTF-8"
  # The credits stay in the window until a key.
  sleep 0.5
  kill -0 "$demo_pid" 2>/dev/null || fail "the window closed before a key was pressed"
  press_key Return
  wait_exit 2000
  [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
  # The terminal's copy ends its last line, so the shell prompt does not join it.
  [ "$(tail -c 10 "$work/stdout.txt" | od -An -c | tr -s ' ')" = " k o m p i s a r ! \n" ] ||
    fail "stdout does not end with \"kompisar!\" and a line break: $(tail -c 20 "$work/stdout.txt" | od -An -c)"
  ;;

showcase-key)
  # The showcase ends at a key, through its fade, with status 0 and its window gone: no second
  # key is asked for.
  start_checked_xvfb
  start_demo "$data"
  sleep 2
  kill -0 "$demo_pid" 2>/dev/null || fail "the showcase ended by itself: $(cat "$work/stdout.txt" "$work/stderr.txt")"
  press_key space
  wait_exit 4000
  [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
  if [ -n "$(xdotool search --name '^Snorkelvisan$' 2>/dev/null)" ]; then fail "a window is left"; fi
  grep -q "every operation of the drawing library has been shown" "$work/stdout.txt" ||
    fail "stdout lacks the closing line: $(cat "$work/stdout.txt")"
  ;;

*)
  echo "usage: $0 full|missing-file|quit|showcase-key|no-display SNORKELVISAN [DATA_DIR CHECKER]" >&2
  exit 2
  ;;
esac
echo "PASS: $mode"
rm -rf "$work"
