# SPDX-License-Identifier: MIT
# The shared part of the window tests, sourced by them as `source window_harness.sh NAME`: a
# scratch folder, an Xvfb of their own, the demo started on it, keys, and waits with limits. The
# sourcing script sets `bin` (the demo) before it starts it, and may set `fail_context` (put before
# each failure's message) before it sources this file.

# The scratch folder, kept for a look: the output, the screenshots and the logs.
work=$(mktemp -d "${TMPDIR:-/tmp}/snv-$1.XXXXXX")

# Ends the test with status 1 and MESSAGE.
fail() {
  echo "FAIL: ${fail_context:+$fail_context: }$*"
  echo "(output kept in $work)"
  exit 1
}

# A data file the test needs is not in $data: a skip while the data set is not made yet, a failure
# once the build has made it (its last step leaves .made there), where a missing file is a fault.
missing_data() {
  [ -f "$data/.made" ] && fail "the data set in $data was made but lacks: $*"
  echo "SKIP: the data set in $data is not made yet (missing: $*)"
  exit 77
}

xvfb_pid=""
demo_pid=""
window=""
demo_args=()  # the demo's command line, for start_demo

# The demo goes first, and Xvfb only once it has: a demo whose X server goes away under it ends
# through Xlib's exit(), not its own quit.
cleanup() {
  if [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null; then
    wait_for 2000 demo_gone || kill -KILL "$demo_pid" 2>/dev/null
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

now_ms() { date +%s%3N; }

# Waits until the command in the remaining arguments succeeds, polling every 100 ms, for at most
# $1 ms.
wait_for() {
  local until=$(($(now_ms) + $1))
  shift
  while [ "$(now_ms)" -lt "$until" ]; do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# SNV_E2E_WINDOW_MANAGER=openbox: a window manager runs on every Xvfb from its start (the Windows
# build under wine needs one, or wine waits 2 s for each closed window).
start_asked_window_manager() {
  [ "${SNV_E2E_WINDOW_MANAGER:-}" = openbox ] || return 0
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wait_for 5000 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" ||
    fail "openbox did not start: $(cat "$work/openbox.log")"
}

# A path as the program names it in its messages: on Windows (SNV_E2E_PATHS=wine) in wine's drive
# form, Z:\tmp\..., else as it stands.
shown_path() {
  if [ "${SNV_E2E_PATHS:-}" = wine ]; then printf 'Z:%s' "$1" | tr / '\\'; else printf '%s' "$1"; fi
}

# Starts Xvfb and exports DISPLAY. -displayfd: Xvfb picks a free display number itself and tells
# it when it is ready; a server that does not answer is replaced, up to three times.
start_xvfb() {
  for attempt in 1 2 3; do
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    if wait_for 10000 test -s "$work/display"; then
      export DISPLAY=":$(head -1 "$work/display")"
      if xdpyinfo >/dev/null 2>&1 && kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "Xvfb on $DISPLAY"
        start_asked_window_manager
        return 0
      fi
    fi
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  done
  fail "Xvfb did not start: $(cat "$work/xvfb.log")"
}

find_window() {
  window=$(xdotool search --name '^Snorkelvisan$' 2>/dev/null | head -1)
  [ -n "$window" ]
}

# True once the demo's window is there or the demo has ended.
demo_gone() { ! kill -0 "$demo_pid" 2>/dev/null; }
window_or_end() { find_window || demo_gone; }

# Starts the demo in folder $1 with the extra environment in the remaining arguments and waits for
# its window; sets demo_pid, started_at and window.
start_demo() {
  local dir=$1
  shift
  for attempt in 1 2; do
    (cd "$dir" && exec env SDL_AUDIODRIVER=dummy "$@" "$bin" "${demo_args[@]}" >"$work/stdout.txt" 2>"$work/stderr.txt") &
    demo_pid=$!
    started_at=$(now_ms)
    wait_for 10000 window_or_end
    if [ -n "$window" ]; then
      echo "window $window"
      return 0
    fi
    # Seldom an X client cannot connect to a server that has just answered (seen under load);
    # that is the test machine's, not the demo's: start it once more.
    if [ $attempt = 1 ] && grep -q "no display available" "$work/stderr.txt" && xdpyinfo >/dev/null 2>&1; then
      echo "the demo found no X server on $DISPLAY at its start; starting it again"
      wait "$demo_pid" 2>/dev/null
      continue
    fi
    fail "no window appeared; stderr: $(cat "$work/stderr.txt")"
  done
}

# The window's place and size as "X,Y WxH".
geometry() { xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Position/ {p = $2} /Geometry/ {g = $2} END {print p " " g}'; }

# True when the window is at place $1 ("X,Y") with size $2 ("WxH").
window_is() { [ "$(geometry)" = "$1 $2" ]; }

# Presses the keys in the arguments (xdotool key's) in the demo's window.
press_key() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --clearmodifiers "$@"
}

# Waits at most $1 ms for the demo to end; sets `status`. A demo still running then is killed and
# the test fails (a hang).
wait_exit() {
  local limit=$1
  (sleep "$((limit / 1000)).$(printf %03d $((limit % 1000)))"; kill -KILL "$demo_pid" 2>/dev/null; touch "$work/killed") &
  local watchdog=$!
  wait "$demo_pid"
  status=$?
  # SIGKILL: a watchdog stopped before it has started running would otherwise run the harness's
  # clean-up, which ends Xvfb.
  kill -KILL "$watchdog" 2>/dev/null
  wait "$watchdog" 2>/dev/null
  demo_pid=""
  [ -e "$work/killed" ] && fail "the demo did not end within $limit ms (a hang); stdout: $(cat "$work/stdout.txt" 2>/dev/null)"
}
