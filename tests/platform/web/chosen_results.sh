#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The test runner's chosen engine results: each driver and load result code reaches its message of
# sound start-up on the real engine and data set, and the run still goes on to its end.
#   usage: chosen_results.sh RUNNER DATA_DIR
set -euo pipefail
runner=${1:?usage: chosen_results.sh RUNNER DATA_DIR}
data=${2:?usage: chosen_results.sh RUNNER DATA_DIR}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
failed=0

# option, code, then the message the demo must print for it
check() {
  local option=$1 code=$2 message=$3
  if ! (cd "$data" && "$runner" "$option" "$code" --keys 0) >"$out" 2>&1; then
    echo "FAIL $option $code: the runner failed: $(head -3 "$out")"
    failed=1
  elif ! grep -qxF "trace 0.000 console \"$message\\n\"" "$out"; then
    echo "FAIL $option $code: no console line \"$message\"; it printed:"
    grep ' console ' "$out" | head -3
    failed=1
  elif ! grep -qx 'status 0' "$out"; then
    echo "FAIL $option $code: the run did not end with status 0: $(grep '^status' "$out")"
    failed=1
  fi
}

while IFS='|' read -r code message; do
  check --driver-result "$code" "$message"
done <<'TABLE'
1|Base I/O address autodetection failure
2|IRQ level autodetection failure
3|DMA channel autodetection failure
4|DMA channel not supported
5|Unknown error on MSE startup 5
6|Sound device does not respond
7|Memory control blocks destroyed
8|Insufficient memory for mixing buffers
9|Insufficient memory for MSE file
10|MSE has invalid identification string (corrupt/non-existant)
11|MSE disk read failure
12|MVSOUND.SYS not loaded (required for PAS use)
13|Unknown error on MSE startup 13
255|Unknown error on MSE startup 255
TABLE

while IFS='|' read -r code message; do
  check --load-result "$code" "$message"
done <<'TABLE'
1|Module is corrupt
2|Could not autodetect module type
3|Bad format ID
4|Out of memory
5|Cannot unpack samples
6|AdLib samples not supported
7|Unknown load error: 7
300|Unknown load error: 300
TABLE

# A chosen driver failure leaves no driver: the module is never opened. A chosen load failure
# reads the module and loads no song: nothing starts mixing.
(cd "$data" && "$runner" --driver-result 6 --keys 0) >"$out"
grep -q ' open vup-indi.gdm' "$out" && { echo "FAIL: the module was opened after a failed driver"; failed=1; }
(cd "$data" && "$runner" --load-result 4 --keys 0) >"$out"
grep -qx 'trace 0.000 engine loadSong 5 0 0 -> 4' "$out" || { echo "FAIL: no load with result 4 in the trace"; failed=1; }
grep -q ' engine beginMixing' "$out" && { echo "FAIL: mixing began after a failed load"; failed=1; }
for bad in "--driver-result 0" "--driver-result 256" "--load-result 65536" "--load-result x"; do
  # shellcheck disable=SC2086
  if (cd "$data" && "$runner" $bad) >"$out" 2>&1 || [ $? -ne 64 ]; then
    echo "FAIL: $bad was not refused with status 64"
    failed=1
  fi
done
[ $failed = 0 ] && echo "ok: every chosen result reached its message"
exit $failed
