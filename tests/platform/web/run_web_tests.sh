#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The browser build's tests, as CI runs them after `make web`: the site's maker and its server
# under node's test runner, the WebAssembly program against the desktop one under node, then the
# page in headless Chromium and in headless Firefox (their screenshots are left in
# WEB_BUILD/page-test and page-test-firefox for a look), and the site's transfer size as served.
#   usage: run_web_tests.sh NATIVE_BUILD WEB_BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native_build=$(cd "${1:?usage: run_web_tests.sh NATIVE_BUILD WEB_BUILD}" && pwd)
web_build=$(cd "${2:?usage: run_web_tests.sh NATIVE_BUILD WEB_BUILD}" && pwd)
status=0
node --test "$here/make_site_test.js" "$here/serve_web_test.js" || status=1
bash "$here/node_equality.sh" "$native_build" "$web_build" || status=1

# The page is checked against the desktop run with the same key in the camp scene.
native_run=$(mktemp)
trap 'rm -f "$native_run"' EXIT
(cd "$web_build/data" && "$native_build/snv_virtual_run_dump" --key 20000) >"$native_run"
node "$here/page_test.js" "$web_build/site" "$web_build/data" "$native_run" "$web_build/page-test" || status=1
# The trace the page offered, against the headless run on its date with its key at the same point.
scratch=$(mktemp -d)
trap 'rm -f "$native_run"; rm -rf "$scratch"' EXIT
bash "$here/../../support/compare_with_headless.sh" "$web_build/page-test/page.trace" "$web_build/data" \
  "$native_build/snorkelvisan-record" "$native_build/snv_compare_traces" "$scratch" || status=1
# The same page in Firefox, after Chromium has gone (one browser at a time), with a sound server's
# null sink of its own for the page's audio.
firefox_test() {
  source "$here/../../support/sound_server.sh"
  trap sound_server_stop EXIT
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/snv-firefox-sound.XXXXXX")
  sound_server_start pulseaudio "$dir" || return 1
  # node 20 has its WebSocket only when asked.
  local flags=()
  node -e 'process.exit(typeof WebSocket === "undefined" ? 1 : 0)' || flags=(--experimental-websocket)
  local run=(node "${flags[@]}" "$here/page_test.js" --browser firefox "$web_build/site" "$web_build/data"
    "$native_run" "$web_build/page-test-firefox")
  # Headless Firefox now and then stops answering a command (once in a few runs on two busy
  # cores): that alone (status 75, no check failed) earns one more run in a fresh browser.
  local status=0
  "${run[@]}" || status=$?
  if [ "$status" = 75 ]; then
    echo "-- firefox stopped answering; once more in a fresh browser"
    status=0
    "${run[@]}" || status=$?
  fi
  [ "$status" = 0 ] && rm -rf "$dir"
  return "$status"
}
(firefox_test) || status=1
bash "$here/site_transfer_size.sh" "$web_build/site" || status=1
exit $status
