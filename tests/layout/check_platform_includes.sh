#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when the system or its tools include an SDL or libopenmpt header outside
# src/platform/<backend>/: everything above the platform reaches the window and the module player
# only through the platform headers. Tests may use libopenmpt to check a song independently.
set -u
root="${1:?usage: check_platform_includes.sh SOURCE_DIR}"
cd "$root" || exit 2
hits=$(grep -rnE '^\s*#\s*include\s*[<"](SDL|SDL2/|libopenmpt/)' src tools \
         --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' 2>/dev/null |
       grep -vE '^src/platform/[^/]+/' )
if [ -n "$hits" ]; then
  echo "SDL or libopenmpt included outside src/platform/<backend>/:"
  echo "$hits"
  exit 1
fi
echo "platform includes: 1 passed, 0 failed"
