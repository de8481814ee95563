#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds for 64-bit Windows, from Debian's source packages, the libraries the Windows build
# needs and Debian does not ship for MinGW: SDL2 (a DLL), libopenmpt and libpng (static), and
# GoogleTest from /usr/src/googletest for the unit tests. They go into one prefix in a cache
# outside the build tree; each library is built only when its version is not there yet. Prints
# the prefix.
#   usage: build-windows-libs.sh [JOBS]
set -euo pipefail

jobs=${1:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/../packaging/windows/mingw-w64.cmake
cache=${SNV_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/snorkelvisan}
prefix=$cache/windows-x86_64
host=x86_64-w64-mingw32
mkdir -p "$prefix"

say() { echo "build-windows-libs: $*" >&2; }

# The source versions apt knows of the package, newest first: the archive's index sometimes names
# a revision whose files the mirror no longer serves, and then an earlier one will do.
source_versions() {
  apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -ruV
}

# fetch PACKAGE DIR: unpacks the newest source of PACKAGE that can be fetched into DIR/src and
# prints its version.
fetch() {
  local package=$1 dir=$2 version
  for version in $(source_versions "$package"); do
    say "fetching the source of $package $version"
    if (cd "$dir" && apt-get source --download-only "$package=$version" >&2); then
      (cd "$dir" && dpkg-source --no-check -x ./"${package}_${version#*:}.dsc" src >&2)
      echo "$version"
      return 0
    fi
    say "$package $version cannot be fetched; trying an earlier revision"
  done
  say "no source of $package could be fetched (is there a deb-src line? scripts/install-windows-deps.sh adds it)"
  return 1
}

# have NAME VERSION...: whether one of those versions of NAME is already in the prefix.
have() {
  local name=$1 version
  shift
  for version in "$@"; do
    if [ -f "$prefix/.built-$name-$version" ]; then return 0; fi
  done
  return 1
}

build_sdl2() {
  cmake -S src -B build -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
    -DSDL_DIRECTX=ON -DSDL_WASAPI=ON -DSDL_XINPUT=ON >&2
  cmake --build build -j "$jobs" >&2
  cmake --install build --strip >&2
}

# Only the library, with the options of the browser build: no decoders of compressed samples, no
# player, examples or tests.
build_openmpt() {
  (cd src && ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
    --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
    --without-portaudio --without-portaudiocpp --without-pulseaudio --without-sndfile --without-flac \
    --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc \
    CFLAGS=-O2 CXXFLAGS=-O2 >&2 && make -j "$jobs" >&2 && make install >&2)
}

build_png() {
  (cd src && ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
    --disable-tools CFLAGS=-O2 >&2 && make -j "$jobs" >&2 && make install >&2)
}

build_gtest() {
  cmake -S /usr/src/googletest -B build -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=OFF >&2
  cmake --build build -j "$jobs" >&2
  cmake --install build >&2
}

# library NAME PACKAGE: builds NAME from the source package PACKAGE unless it is there.
library() {
  local name=$1 package=$2 work version
  # shellcheck disable=SC2046
  if have "$name" $(source_versions "$package"); then return 0; fi
  work=$(mktemp -d "$cache/windows-build.XXXXXX")
  # shellcheck disable=SC2064
  trap "rm -rf '$work'" EXIT
  version=$(fetch "$package" "$work")
  say "building $name $version (a minute or two)"
  (cd "$work" && "build_$name")
  touch "$prefix/.built-$name-$version"
  rm -rf "$work"
  trap - EXIT
}

library sdl2 libsdl2
library openmpt libopenmpt
library png libpng1.6
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
if ! have gtest "$gtest_version"; then
  work=$(mktemp -d "$cache/windows-build.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  say "building GoogleTest $gtest_version"
  (cd "$work" && build_gtest)
  touch "$prefix/.built-gtest-$gtest_version"
fi
echo "$prefix"
