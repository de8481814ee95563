#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The include check against a copy of the tree with one include planted at a time: each must fail
# it, naming the file and what it reached, and the copy without a plant must pass.
set -u
root="${1:?usage: check_includes_test.sh SOURCE_DIR}"
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$root" && find src tools tests examples -type f \
   \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.h.in' \) \
   -print0 | tar --null -T - -cf -) | (mkdir -p "$work/tree" && tar -xf - -C "$work/tree") || exit 2

# file | line planted after its first | what the check must name
cases=(
  'src/platform/common/cp437.cpp|#include <SDL.h>|SDL (<SDL.h>)'
  'src/gfx/sprite.cpp|#include <emscripten.h>|emscripten (<emscripten.h>)'
  'src/demo/demo_main.cpp|#include <X11/Xlib.h>|X11 (<X11/Xlib.h>)'
  'src/platform/virtual/virtual_machine.cpp|#include <libopenmpt/libopenmpt.h>|libopenmpt (<libopenmpt/libopenmpt.h>)'
  'src/platform/openmpt/song_player.cpp|#include <SDL2/SDL_audio.h>|SDL (<SDL2/SDL_audio.h>)'
  'tools/record/record_main.cpp|#include <emscripten/threading.h>|emscripten (<emscripten/threading.h>)'
  'src/demo/demo_main.cpp|#include "platform/sdl/window_machine.h"|src/platform/sdl/window_machine.h'
  'src/platform/common/cp437.cpp|#include "../web/web_machine.h"|src/platform/web/web_machine.h'
  'src/display/display.cpp|#include "gfx/sprite.h"|src/gfx/sprite.h'
  'tools/convert/main.cpp|#include "../record/record_options.h"|tools/record/record_options.h'
)

failed=0
run_check() { bash "$here/check_includes.sh" "$work/tree" "$here/include_rules.txt" 2>&1; }
if ! output=$(run_check); then
  echo "FAIL: the unplanted tree fails the check:"
  echo "$output"
  failed=1
fi
for entry in "${cases[@]}"; do
  IFS='|' read -r file line named <<<"$entry"
  target="$work/tree/$file"
  if [ ! -f "$target" ]; then
    echo "FAIL: $file is not in the tree any more: plant this case elsewhere"
    failed=1
    continue
  fi
  cp "$target" "$work/kept"
  sed -i "1a $line" "$target"
  if output=$(run_check); then
    echo "FAIL: $line in $file passes the check"
    failed=1
  elif ! grep -qF "$file:2: $named" <<<"$output"; then
    echo "FAIL: $line in $file: the check does not name '$file:2: $named':"
    echo "$output"
    failed=1
  fi
  cp "$work/kept" "$target"
done
[ "$failed" = 0 ] && echo "include check: ${#cases[@]} planted includes caught, the tree as it is passes"
exit "$failed"
