#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the Windows build and its tests need (beyond install-deps.sh), only
# those missing, and the source lines apt-get source needs for SDL2, libopenmpt and libpng.
set -euo pipefail

packages=(
  # the cross compiler (posix threads: std::thread), its tools and zlib for libpng
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
  # the libraries' builds: source packages, autotools' configure needs make and a shell only
  dpkg-dev
  # the tests: the programs under wine, a window manager in Xvfb, a sound server with a null sink
  wine wine64 xvfb xauth openbox pulseaudio xdotool
  # the zip
  zip unzip
)

source "$(dirname "$0")/install_missing.sh"
install_missing "${packages[@]}"
source "$(dirname "$0")/add_source_lines.sh"
