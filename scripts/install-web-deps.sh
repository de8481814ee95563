#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the browser build and its tests need (beyond install-deps.sh), only
# those missing, and the source package of libopenmpt's release line for the wasm build.
set -euo pipefail

packages=(
  # the compiler to WebAssembly (brings node's acorn, which its optimiser needs)
  emscripten
  # the browsers the page tests drive; Firefox's page plays through a sound server of the test's
  # own (a session bus of its own, pactl to set it up)
  chromium firefox-esr pulseaudio pulseaudio-utils dbus
  # apt-get source unpacks with dpkg-source; curl measures the site's transfer size as served
  dpkg-dev curl
)

source "$(dirname "$0")/install_missing.sh"
install_missing "${packages[@]}"

source "$(dirname "$0")/add_source_lines.sh"
