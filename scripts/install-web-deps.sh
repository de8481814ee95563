#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the browser build and its tests need (beyond install-deps.sh), only
# those missing, and the source package of libopenmpt's release line for the wasm build.
set -euo pipefail

packages=(
  # the compiler to WebAssembly (brings node's acorn, which its optimiser needs)
  emscripten
  # the browser the page tests drive
  chromium
  # apt-get source unpacks with dpkg-source; curl measures the site's transfer size as served
  dpkg-dev curl
)

source "$(dirname "$0")/install_missing.sh"
install_missing "${packages[@]}"

# apt-get source needs a deb-src line of the same release and mirror as the configured deb lines.
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "Adding the source lines of the configured Debian archive"
  src_list=/etc/apt/sources.list.d/snorkelvisan-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$src_list" >/dev/null
  else
    grep -hE '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      | $sudo tee /etc/apt/sources.list.d/snorkelvisan-src.list >/dev/null
  fi
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -q
fi
