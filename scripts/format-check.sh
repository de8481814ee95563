#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the tracked C and C++ sources against .clang-format with clang-format 14: lists each file
# that formatting would change, with how many of its lines, and fails when there is one.
# Run from anywhere in the tree (make format-check).
set -uo pipefail
cd "$(git -C "$(dirname "$0")" rev-parse --show-toplevel)" || exit 2
formatter=$(command -v clang-format-14 || command -v clang-format) || {
  echo "format-check: clang-format 14 is missing (scripts/install-deps.sh installs it)" >&2
  exit 2
}
case "$("$formatter" --version)" in
  *"version 14."*) ;;
  *) echo "format-check: $formatter is not clang-format 14: $("$formatter" --version)" >&2; exit 2 ;;
esac

files=0 differing=0 lines=0
while IFS= read -r -d '' f; do
  files=$((files + 1))
  changed=$("$formatter" --style=file "$f" | diff "$f" - | grep -c '^<')
  if [ "$changed" -gt 0 ]; then
    echo "$f: $changed lines would change"
    differing=$((differing + 1))
    lines=$((lines + changed))
  fi
done < <(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
if [ "$differing" -gt 0 ]; then
  echo "format-check: $differing of $files files differ from .clang-format ($lines lines);"
  echo "format them with: $formatter -i FILE..."
  exit 1
fi
echo "format-check: all $files files as .clang-format has them"
