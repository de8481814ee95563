#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build's tests, as CI runs them after `make windows`, under wine in a prefix of their
# own: the zip's contents; the virtual machine's whole run and a key case against the native
# build; the recorder against the native one; the window programs under Xvfb with openbox (the
# window tests of tests/e2e through wine); the unit tests through ctest with wine as the
# emulator (tests/CMakeLists.txt lists what they leave out and why). Each step's time is printed.
#   usage: run_windows_tests.sh NATIVE_BUILD WINDOWS_BUILD [JOBS]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native_build=$(cd "${1:?usage: run_windows_tests.sh NATIVE_BUILD WINDOWS_BUILD}" && pwd)
windows_build=$(cd "${2:?usage: run_windows_tests.sh NATIVE_BUILD WINDOWS_BUILD}" && pwd)
jobs=${3:-4}
source "$here/wine_session.sh"
zip=$(ls "$windows_build"/snorkelvisan-*-win64.zip 2>/dev/null | head -1)
[ -n "$zip" ] || { echo "FAIL: no zip in $windows_build (make windows)"; exit 1; }

status=0
step() {
  local name=$1 t0=$(date +%s%N)
  shift
  "$@" || status=1
  echo "-- $name: $((($(date +%s%N) - t0) / 1000000)) ms"
}

# The window programs through wine, as the window tests run them, a wrapper of each: as if
# double-clicked (wine runs the program itself), and as if started from a console
# (wine_program.py), where the console's Ctrl-C reaches it.
wrappers=$(mktemp -d)
trap 'rm -rf "$wrappers"; end_wine_session' EXIT
for program in snorkelvisan snorkelvisan-showcase; do
  printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$windows_build/$program.exe" >"$wrappers/$program"
  printf '#!/bin/sh\nexec python3 "%s" "%s" "$@"\n' "$here/wine_program.py" "$windows_build/$program.exe" \
    >"$wrappers/$program-from-console"
  chmod +x "$wrappers/$program" "$wrappers/$program-from-console"
done
# One window test (window_e2e.sh's arguments), each with an X server of its own, and a fresh wine.
window_test() {
  local log
  fresh_wine
  log=$(bash "$here/../../e2e/window_e2e.sh" "$@" 2>&1)
  local result=$?
  if [ $result = 0 ]; then echo "ok   window: $(echo "$log" | tail -1) ($(basename "$2"))"; else echo "$log" | tail -8; fi
  return $result
}
window_tests() {
  local checker=$native_build/snv_check_screenshot failed=0 mode
  export SNV_E2E_WINDOW_MANAGER=openbox SNV_E2E_PATHS=wine
  # Not fullscreen-wm: in about half the runs under wine 8 and openbox, F11 makes the window full
  # screen (_NET_WM_STATE_FULLSCREEN, moved to 0,0) but its size stays 960x720, by xdotool alone
  # as well: wine's X11 driver takes openbox's reply to the frame's change after the size it
  # asked for. Wine's undecorated windows get the size every time, but then wine draws a caption
  # of its own inside the window. --fullscreen (given-options) is checked.
  for mode in full missing-file given-options scaling; do
    window_test "$mode" "$wrappers/snorkelvisan" "$windows_build/data" "$checker" || failed=1
  done
  window_test quit "$wrappers/snorkelvisan-from-console" "$windows_build/data" "$checker" "$native_build/snv_send_close" || failed=1
  window_test options "$wrappers/snorkelvisan" "$windows_build/data" snorkelvisan || failed=1
  fresh_wine
  bash "$here/print_screen_under_wine.sh" "$wrappers/snorkelvisan" "$windows_build/data" 2>&1 | tail -3 || failed=1
  window_test options "$wrappers/snorkelvisan-showcase" "$windows_build/data" snorkelvisan-showcase || failed=1
  window_test showcase-key "$wrappers/snorkelvisan-showcase" "$windows_build/data" "$checker" || failed=1
  return $failed
}

# ctest starts wine once per case (and once per program to list its cases): a server that stays
# up spares each start the new server's 2.5 s. The first program of a server starts the prefix's
# services, which keep that program's output open: started by ctest, they would hold its pipe and
# ctest would wait for ever, so wineboot starts them first. ctest's lines go to a log; the
# summary is shown, and the whole log when a case failed.
unit_tests() {
  local log=$windows_build/unit-tests.log
  fresh_wine
  wineserver -p
  wineboot </dev/null >/dev/null 2>&1
  if ctest --test-dir "$windows_build" --output-on-failure -j "$jobs" >"$log" 2>&1; then
    echo "ok   unit tests: $(grep -m1 'tests passed' "$log")"
  else
    cat "$log"
    return 1
  fi
}

step zip bash "$here/zip_contents.sh" "$zip" "$native_build/data"
step "virtual machine" bash "$here/../virtual/builds_equal.sh" wine "$native_build/snv_virtual_run_dump" \
  "$windows_build/data" wine "$windows_build/snv_virtual_run_dump.exe"
step recorder bash "$here/recorder_under_wine.sh" "$native_build" "$windows_build"
step "unit tests" unit_tests
step window window_tests
exit $status
