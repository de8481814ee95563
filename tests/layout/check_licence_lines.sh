#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when the licence is missing or a source file does not say its licence in its first line (the
# second after a shebang or a doctype), so that a file copied out of the tree still carries it.
set -u
root="${1:?usage: check_licence_lines.sh SOURCE_DIR}"
cd "$root" || exit 2
if ! grep -q '^MIT License$' LICENSE 2>/dev/null; then
  echo "LICENSE: missing or not the MIT licence"
  exit 1
fi
failed=0 checked=0
while IFS= read -r -d '' f; do
  f=${f#./}
  case "$f" in
    *.cpp|*.h|*.c|*.js|*.h.in) want='// SPDX-License-Identifier: MIT' ;;
    *.html) want='<!-- SPDX-License-Identifier: MIT -->' ;;
    *) want='# SPDX-License-Identifier: MIT' ;;
  esac
  line=$(head -n1 "$f")
  [[ "$line" == '#!'* || "$line" == '<!doctype'* ]] && line=$(sed -n 2p "$f")
  checked=$((checked + 1))
  if [ "$line" != "$want" ]; then
    echo "$f: first line should be: $want"
    failed=$((failed + 1))
  fi
done < <(find . -maxdepth 1 \( -name CMakeLists.txt -o -name Makefile \) -print0
         find src tools tests examples packaging scripts .ci -type f \
           \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.js' -o -name '*.sh' -o -name '*.py' \
              -o -name '*.html' -o -name '*.cmake' -o -name '*.cmake.in' -o -name '*.h.in' \
              -o -name CMakeLists.txt -o -path '.ci/*' \) -print0 2>/dev/null)
if [ "$checked" -lt 1 ]; then
  echo "no source files found under $root"
  exit 1
fi
echo "licence lines: $((checked - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
