#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows zip as a user downloads it: one folder holding the programs, SDL2.dll, the README,
# the licence texts and the data set (the native build's, byte for byte); every program
# importing only Windows' own DLLs and SDL2.dll; at most 6 MB.
#   usage: zip_contents.sh ZIP NATIVE_DATA_DIR
set -uo pipefail
zip=${1:?usage: zip_contents.sh ZIP NATIVE_DATA_DIR}
data=${2:?usage: zip_contents.sh ZIP NATIVE_DATA_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL zip: $*"; failed=1; }

size=$(stat -c %s "$zip")
[ "$size" -le $((6 * 1024 * 1024)) ] || fail "$(basename "$zip") is $size bytes, more than 6 MiB"
unzip -q "$zip" -d "$work" || { echo "FAIL zip: $zip does not unpack"; exit 1; }
top=$(basename "$zip" .zip)
[ "$(ls "$work")" = "$top" ] || fail "the zip should hold the one folder $top, not: $(ls "$work" | tr '\n' ' ')"
root=$work/$top

expected="LICENSE.txt
README.txt
SDL2.dll
licences/SDL2.txt
licences/gcc-runtime.txt
licences/libopenmpt.txt
licences/libpng.txt
licences/mingw-w64-runtime.txt
licences/zlib.txt
snorkelvisan-convert.exe
snorkelvisan-record.exe
snorkelvisan-setup.exe
snorkelvisan-showcase.exe
snorkelvisan.exe"
expected_data=$(cd "$data" && ls | grep -vx '.made' | sed 's|^|data/|')
listed=$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
want=$(printf '%s\n%s\n' "$expected" "$expected_data" | LC_ALL=C sort)
if [ "$listed" != "$want" ]; then
  fail "its files differ from the expected ones:"
  diff <(echo "$want") <(echo "$listed") | sed 's/^/  /'
fi
for f in "$data"/*; do
  [ -f "$root/data/$(basename "$f")" ] && ! cmp -s "$f" "$root/data/$(basename "$f")" &&
    fail "data/$(basename "$f") is not the native build's"
done

# What a program may import: Windows' own libraries, and SDL2.dll beside it.
allowed='^(KERNEL32|msvcrt|USER32|GDI32|SHELL32|ADVAPI32|ole32|OLEAUT32|WINMM|IMM32|VERSION|SETUPAPI|SDL2)\.dll$'
for exe in "$root"/*.exe "$root"/SDL2.dll; do
  imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
  [ -n "$imports" ] || fail "$(basename "$exe") imports nothing (objdump could not read it?)"
  bad=$(echo "$imports" | grep -Ev "$allowed")
  [ -n "$bad" ] && fail "$(basename "$exe") imports $(echo "$bad" | tr '\n' ' ')"
  case $(basename "$exe") in
    snorkelvisan.exe | snorkelvisan-showcase.exe)
      echo "$imports" | grep -qx SDL2.dll || fail "$(basename "$exe") does not use SDL2.dll" ;;
  esac
done
[ $failed = 0 ] && echo "ok   zip: $(echo "$listed" | wc -l) files, $size bytes, only system DLLs and SDL2.dll imported"
exit $failed
