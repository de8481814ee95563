#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The demo on the virtual machine with the real engine, built for WebAssembly and run under node,
# against the desktop build of the same program (tests/platform/virtual/builds_equal.sh).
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
exec bash "$(dirname "$0")/../virtual/builds_equal.sh" node "$native" "$data" node --no-experimental-fetch "$wasm"
