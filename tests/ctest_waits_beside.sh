#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the tests of BUILD labelled `waits` all at once in the background while COMMAND runs.
# Those tests spend their time waiting in real time for a point of the demo's run (each with an
# X server of its own), so in the job slots of the other tests they would leave the processors
# idle. Their output follows COMMAND's; the status is COMMAND's, or 1 when it passed and the
# waiting tests did not. The environment is theirs too.
#
#   ctest_waits_beside.sh BUILD COMMAND...     (COMMAND runs the rest, with -LE waits)
set -uo pipefail
build=$1
shift
# Few enough at once that each keeps the 2 s its close is allowed, even under a sanitizer.
jobs=${WAITS_JOBS:-4}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --test-dir "$build" --output-on-failure -j "$jobs" -L waits >"$log" 2>&1 &
waits=$!
"$@"
status=$?
wait "$waits"
waits_status=$?
echo "--- the tests that wait in real time (label waits), run beside the others:"
cat "$log"
[ "$status" -ne 0 ] && exit "$status"
[ "$waits_status" -ne 0 ] && exit 1
exit 0
