#!/usr/bin/env bash
# The browser build's tests, as CI runs them after `make web`: the WebAssembly program against the
# desktop one under node.
#   usage: run_web_tests.sh NATIVE_BUILD WEB_BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native_build=${1:?usage: run_web_tests.sh NATIVE_BUILD WEB_BUILD}
web_build=${2:?usage: run_web_tests.sh NATIVE_BUILD WEB_BUILD}
bash "$here/node_equality.sh" "$native_build" "$web_build"
