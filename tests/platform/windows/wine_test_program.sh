#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ctest's emulator for the Windows build's test programs: runs one through wine, with wine's
# debug output off, in the prefix that WINEPREFIX names (run_windows_tests.sh makes one of its
# own). Never the user's ~/.wine: without WINEPREFIX it refuses.
#   usage: wine_test_program.sh PROGRAM.exe [ARGUMENTS...]
if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine_test_program.sh: set WINEPREFIX to a wine prefix of the tests' own (run_windows_tests.sh makes one)" >&2
  exit 2
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winealsa.drv=d;mscoree=d;mshtml=d"
exec wine "$@"
