#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the project needs, only those missing; with sudo when not root.
# With --bench also what the hand-run benchmarks compare against and look with (DOSBox, for the
# window's CPU; perf, for where a program's CPU goes).
set -euo pipefail

packages=(
  # build
  g++ cmake make pkg-config git
  # keeps what was compiled, for the next build of the same sources (make's builds use it)
  ccache
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # the window backend and the module player; libpulse asks the sound server for its latency
  libsdl2-dev libopenmpt-dev libpulse-dev
  # the glyph table generator reads the gzipped console font; the window tests speak X11 directly
  zlib1g-dev libx11-dev
  # the asset maker and the converters
  libcairo2-dev libimagequant-dev libpng-dev
  # the contact sheet's labels
  fonts-dejavu-core
  # the text screen's CP437 glyphs: default8x16.psf.gz of console-data (kbd has the font tools)
  kbd console-data
  # the end-to-end window test
  xvfb xauth xdotool x11-utils imagemagick
  # a small window manager, for the full-screen test with one
  openbox
  # the sync test's sound servers (each on a session bus of its own) and their tools
  pipewire pipewire-pulse wireplumber pulseaudio pulseaudio-utils dbus
  # the recorder's video output
  ffmpeg
  # installing: man pages from --help, the desktop entry's check, the .deb's dependencies and
  # Debian's checks of the packages
  help2man man-db desktop-file-utils dpkg-dev file lintian
  # measuring a recorded mix (scripts/measure-mix.py)
  python3-numpy
  # fuzzing and sanitizers (clang's thread sanitizer also checks the web backend's threads)
  clang libclang-rt-14-dev
  # the sources' format (make format-check)
  clang-format
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(dosbox linux-perf)
fi

source "$(dirname "$0")/install_missing.sh"
install_missing "${packages[@]}"
