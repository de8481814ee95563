#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The demo on the virtual machine with the real engine (snv_virtual_run_dump) in another build
# against the desktop build of the same program: the same exit status, the same picture at every
# retrace, the same trace and the same sound bytes, for a whole run and for a run cut short by a
# key in the camp scene.
#   usage: builds_equal.sh LABEL NATIVE_DUMP DATA_DIR COMMAND...
# COMMAND (with its arguments) runs the other build's dump program; both run in DATA_DIR.
set -euo pipefail
label=${1:?usage: builds_equal.sh LABEL NATIVE_DUMP DATA_DIR COMMAND...}
native=${2:?usage: builds_equal.sh LABEL NATIVE_DUMP DATA_DIR COMMAND...}
data=${3:?usage: builds_equal.sh LABEL NATIVE_DUMP DATA_DIR COMMAND...}
shift 3
other=("$@")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

failed=0
# name, then the runner's arguments
run_case() {
  local name=$1; shift
  local t0 t1 t2
  t0=$(date +%s%N)
  (cd "$data" && "$native" "$@") >"$out/$name.native" 2>"$out/$name.native.err"
  t1=$(date +%s%N)
  (cd "$data" && "${other[@]}" "$@") >"$out/$name.other" 2>"$out/$name.other.err"
  t2=$(date +%s%N)
  local frames status sound
  frames=$(grep -c '^frame ' "$out/$name.native" || true)
  status=$(sed -n 's/^status //p' "$out/$name.native")
  sound=$(sed -n 's/^sound \([0-9]*\) .*/\1/p' "$out/$name.native")
  # A run that shows nothing or plays nothing would compare equal without proving anything.
  if [ "$frames" -lt 1000 ] || [ -z "$sound" ] || [ "$sound" -lt 44100 ]; then
    echo "FAIL $name: the desktop run gave $frames pictures and ${sound:-no} sound frames"
    failed=1
  elif cmp -s "$out/$name.native" "$out/$name.other"; then
    printf 'ok   %s: status %s, %s pictures, %s sound frames, trace of %s lines the same; native %d ms, %s %d ms\n' \
      "$name" "$status" "$frames" "$sound" "$(grep -c '^trace ' "$out/$name.native")" \
      $(((t1 - t0) / 1000000)) "$label" $(((t2 - t1) / 1000000))
  else
    echo "FAIL $name: the $label run differs from the desktop run (first differences):"
    diff "$out/$name.native" "$out/$name.other" | head -20
    head -5 "$out/$name.other.err"
    failed=1
  fi
}

run_case whole-run
run_case key-in-camp --key 20000
exit $failed
