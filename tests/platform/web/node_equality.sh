#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The demo on the virtual machine with the real engine, built for WebAssembly and run under node,
# against the desktop build of the same program: the same exit status, the same picture at every
# retrace, the same trace and the same sound bytes, for a whole run and for a run cut short by a
# key in the camp scene.
#   usage: node_equality.sh NATIVE_BUILD WEB_BUILD
set -euo pipefail
native_build=$(cd "${1:?usage: node_equality.sh NATIVE_BUILD WEB_BUILD}" && pwd)
web_build=$(cd "${2:?usage: node_equality.sh NATIVE_BUILD WEB_BUILD}" && pwd)
native=$native_build/snv_virtual_run_dump
wasm=$web_build/snv_virtual_run_dump.js
data=$web_build/data
for f in "$native" "$wasm" "$data/vup-indi.gdm"; do
  [ -e "$f" ] || { echo "node_equality: $f is missing (make web)"; exit 1; }
done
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
  (cd "$data" && node --no-experimental-fetch "$wasm" "$@") >"$out/$name.wasm" 2>"$out/$name.wasm.err"
  t2=$(date +%s%N)
  local frames status sound
  frames=$(grep -c '^frame ' "$out/$name.native" || true)
  status=$(sed -n 's/^status //p' "$out/$name.native")
  sound=$(sed -n 's/^sound \([0-9]*\) .*/\1/p' "$out/$name.native")
  # A run that shows nothing or plays nothing would compare equal without proving anything.
  if [ "$frames" -lt 1000 ] || [ -z "$sound" ] || [ "$sound" -lt 44100 ]; then
    echo "FAIL $name: the desktop run gave $frames pictures and ${sound:-no} sound frames"
    failed=1
  elif cmp -s "$out/$name.native" "$out/$name.wasm"; then
    printf 'ok   %s: status %s, %s pictures, %s sound frames, trace of %s lines the same; native %d ms, node %d ms\n' \
      "$name" "$status" "$frames" "$sound" "$(grep -c '^trace ' "$out/$name.native")" \
      $(((t1 - t0) / 1000000)) $(((t2 - t1) / 1000000))
  else
    echo "FAIL $name: the WebAssembly run differs from the desktop run (first differences):"
    diff "$out/$name.native" "$out/$name.wasm" | head -20
    cat "$out/$name.wasm.err" | head -5
    failed=1
  fi
}

run_case whole-run
run_case key-in-camp --key 20000
exit $failed
