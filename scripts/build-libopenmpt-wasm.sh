#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds libopenmpt for WebAssembly (threads variant) from Debian's source package, into a cache
# outside the build tree; does nothing when the cached build is already there. Prints its prefix.
#   usage: build-libopenmpt-wasm.sh [JOBS]
set -euo pipefail

jobs=${1:-$(nproc)}
cache=${SNV_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/snorkelvisan}
version=$(apt-cache showsrc libopenmpt 2>/dev/null | sed -n 's/^Version: //p' | head -1)
if [ -z "$version" ]; then
  echo "build-libopenmpt-wasm: no source package of libopenmpt is known to apt" >&2
  echo "(run scripts/install-web-deps.sh, which adds the source lines and updates the lists)" >&2
  exit 1
fi
upstream=${version%-*}
# The flavour is part of the name: a build with other flags is another cache entry.
prefix=$cache/libopenmpt-$version-wasm-mt-eh

if [ -f "$prefix/lib/libopenmpt.a" ] && [ -f "$prefix/include/libopenmpt/libopenmpt.h" ]; then
  echo "$prefix"
  exit 0
fi

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
work=$(mktemp -d "$cache/libopenmpt-build.XXXXXX" 2>/dev/null || { mkdir -p "$cache"; mktemp -d "$cache/libopenmpt-build.XXXXXX"; })
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "build-libopenmpt-wasm: fetching the source of libopenmpt $version" >&2
apt-get source --download-only "libopenmpt=$version" >&2
dpkg-source --no-check -x ./libopenmpt_"$version".dsc src >&2
cd src
echo "build-libopenmpt-wasm: building (a few minutes)" >&2
# Only the library: no decoders of compressed samples, no player, examples or tests. Threads on, so
# the library links into the demo's threaded program; exceptions caught as on the desktop, since
# the library reports a module it cannot read by throwing inside its C interface.
emconfigure ./configure --host=wasm32 --prefix="$work/prefix" \
  --disable-shared --enable-static \
  --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
  --without-portaudio --without-portaudiocpp --without-pulseaudio --without-sndfile --without-flac \
  --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc \
  CFLAGS="-O2 -pthread -fexceptions" CXXFLAGS="-O2 -pthread -fexceptions" LDFLAGS="-pthread -fexceptions" >&2
emmake make -j "$jobs" >&2
emmake make install >&2
mkdir -p "$cache"
rm -rf "$prefix"
mv "$work/prefix" "$prefix"
echo "$upstream" > "$prefix/VERSION"
echo "$prefix"
