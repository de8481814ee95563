#!/bin/bash
# SPDX-License-Identifier: MIT
# Sets the sixteen full-screen pictures of two data folders side by side, at 1x and labelled,
# and prints how many colours each shows on screen before and after.
#   scripts/pictures_before_after.sh [--convert PROGRAM] BEFORE_DATA AFTER_DATA OUT.png
# BEFORE_DATA and AFTER_DATA are data folders as the asset maker writes them (build/data); OUT.png
# is written last, whole. Needs ImageMagick (montage, identify).
set -euo pipefail

# The converter of the checkout's own build, wherever the script is started from.
convert_tool=$(cd "$(dirname "$0")/.." && pwd)/build/snorkelvisan-convert
if [ "${1:-}" = "--convert" ]; then
    convert_tool=$2
    shift 2
fi
if [ $# -ne 3 ]; then
    echo "usage: $0 [--convert PROGRAM] BEFORE_DATA AFTER_DATA OUT.png" >&2
    exit 2
fi
before=$1 after=$2 out=$3
for tool in montage identify "$convert_tool"; do
    command -v "$tool" > /dev/null || { echo "$0: $tool not found (build it, or name it with --convert)" >&2; exit 1; }
done

# In the order the demo shows them.
pictures=(EN tva tre fyra fem 6 sju atta nio tio a sma indianer indiabak nalle inrbild)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tiles=()
printf '%-10s %7s %7s\n' picture before after
for name in "${pictures[@]}"; do
    for side in before after; do
        dir=$before
        [ "$side" = after ] && dir=$after
        if [ ! -f "$dir/$name.sci" ]; then
            echo "$0: $dir/$name.sci is missing" >&2
            exit 1
        fi
        "$convert_tool" sci2png "$dir/$name.sci" "$work/$name-$side.png"
    done
    b=$(identify -format %k "$work/$name-before.png")
    a=$(identify -format %k "$work/$name-after.png")
    printf '%-10s %7s %7s\n' "$name" "$b" "$a"
    tiles+=(-label "$name.sci before: $b colours" "$work/$name-before.png"
            -label "$name.sci after: $a colours" "$work/$name-after.png")
done

# Two pairs to a row, each picture at its own size (1x), its label under it.
montage "${tiles[@]}" -tile 4x -geometry +4+4 -background '#202020' -fill '#f0f0f0' -pointsize 11 \
    -define png:compression-level=9 "$work/sheet.png"
mv "$work/sheet.png" "$out"
echo "wrote $out"
