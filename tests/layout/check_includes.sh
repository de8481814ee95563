#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a file includes a library's header outside the folders that may use that library, or
# includes a file of another folder by a crossing not declared: everything above the platform
# reaches the window, the page and the module player only through the platform's interfaces, and
# the backends only through the crossings named. The rules are in include_rules.txt beside this
# script (or the file given second).
set -u
shopt -s extglob
root="${1:?usage: check_includes.sh SOURCE_DIR [RULES]}"
rules="${2:-$(cd "$(dirname "$0")" && pwd)/include_rules.txt}"
rules_shown="${2:-tests/layout/include_rules.txt}"
cd "$root" || exit 2
[ -r "$rules" ] || { echo "check_includes.sh: cannot read the rules $rules" >&2; exit 2; }

# A path pattern of the rules as an anchored extended regular expression: * within one folder,
# ** across folders, {a,b} for either.
pattern_regex() {
  local p="$1" out="" c i
  for ((i = 0; i < ${#p}; i++)); do
    c="${p:i:1}"
    case "$c" in
      '*') if [ "${p:i+1:1}" = '*' ]; then out+='.*'; i=$((i + 1)); else out+='[^/]*'; fi ;;
      '{') out+='(' ;;
      '}') out+=')' ;;
      ',') out+='|' ;;
      [.+?^$|\(\)\[\]\\]) out+="\\$c" ;;
      *) out+="$c" ;;
    esac
  done
  printf '^%s$' "$out"
}

declare -A library_headers=()
library_uses=()     # "NAME REGEX"
crossings=()        # "FROM_REGEX TO_REGEX"
bad_rules=0
line_number=0
while IFS= read -r line || [ -n "$line" ]; do
  line_number=$((line_number + 1))
  line="${line%%#*}"
  read -r kind a b extra <<<"$line"
  [ -z "${kind:-}" ] && continue
  if [ -z "${b:-}" ] || [ -n "${extra:-}" ]; then
    echo "$rules_shown:$line_number: a rule is three words: library|uses|crossing and two more"
    bad_rules=1
    continue
  fi
  case "$kind" in
    library) library_headers[$a]="^($b)\$" ;;
    uses)
      if [ -z "${library_headers[$a]:-}" ]; then
        echo "$rules_shown:$line_number: uses names '$a', which no library line declares above it"
        bad_rules=1
      fi
      library_uses+=("$a $(pattern_regex "$b")") ;;
    crossing) crossings+=("$(pattern_regex "$a") $(pattern_regex "$b")") ;;
    *) echo "$rules_shown:$line_number: unknown rule '$kind'"; bad_rules=1 ;;
  esac
done <"$rules"
[ "$bad_rules" = 0 ] || exit 2

# Where a quoted include is found: beside the file, then in the include folders of the build
# (src/, src/platform/), then as the only file of the tree whose path ends with it (the tools'
# folders are include folders of the tools that use them); a header made from a .in counts as
# that file. Angle includes are looked for in the tree only by the include folders.
mapfile -t tree_files < <(find src tools examples -type f 2>/dev/null | sort)
# A path without its "." and ".." parts.
normalise() {
  local part out=()
  local IFS=/
  for part in $1; do
    case "$part" in
      '' | .) ;;
      ..) [ ${#out[@]} -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  normalised="${out[*]}"
}
declare -A resolved_cache=()
resolve() { # sets target, empty when the include is not a file of the tree
  local dir="$1" name="$2" quoted="$3" candidate f key="$1|$2|$3"
  if [ -n "${resolved_cache[$key]+set}" ]; then target="${resolved_cache[$key]}"; return; fi
  target=""
  local candidates=("src/$name" "src/platform/$name" "src/$name.in" "src/platform/$name.in")
  [ "$quoted" = 1 ] && candidates=("$dir/$name" "$dir/$name.in" "${candidates[@]}")
  for candidate in "${candidates[@]}"; do
    if [ -f "$candidate" ]; then normalise "$candidate"; target="$normalised"; break; fi
  done
  if [ -z "$target" ] && [ "$quoted" = 1 ]; then
    for f in "${tree_files[@]}"; do
      if [[ "$f" == */"$name" || "$f" == */"$name.in" ]]; then
        [ -n "$target" ] && { target=""; break; } # more than one: not ours to guess
        target="$f"
      fi
    done
  fi
  target="${target%.in}"
  resolved_cache[$key]="$target"
}

include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'
library_hits=""
crossing_hits=""
while IFS= read -r hit; do
  file="${hit%%:*}"
  rest="${hit#*:}"
  number="${rest%%:*}"
  text="${rest#*:}"
  [[ "$text" =~ $include_line ]] || continue
  delimiter="${BASH_REMATCH[1]}"
  name="${BASH_REMATCH[2]}"
  for library in "${!library_headers[@]}"; do
    [[ "$name" =~ ${library_headers[$library]} ]] || continue
    allowed=0
    for use in "${library_uses[@]}"; do
      [ "${use%% *}" = "$library" ] && [[ "$file" =~ ${use#* } ]] && allowed=1 && break
    done
    [ "$allowed" = 1 ] || library_hits+="  $file:$number: $library (<$name>)"$'\n'
  done
  case "$file" in src/* | tools/* | examples/*) ;; *) continue ;; esac
  quoted=0
  [ "$delimiter" = '"' ] && quoted=1
  resolve "${file%/*}" "$name" "$quoted"
  [ -n "$target" ] || continue
  [ "${target%/*}" = "${file%/*}" ] && continue
  allowed=0
  for crossing in "${crossings[@]}"; do
    [[ "$file" =~ ${crossing%% *} ]] && [[ "$target" =~ ${crossing#* } ]] && allowed=1 && break
  done
  [ "$allowed" = 1 ] || crossing_hits+="  $file:$number: $target"$'\n'
done < <(find src tools tests examples -type f \
           \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.h.in' \) \
           -exec grep -HnE '^[[:space:]]*#[[:space:]]*include' {} + 2>/dev/null | sort)

status=0
if [ -n "$library_hits" ]; then
  echo "A library included where it may not be:"
  printf '%s' "$library_hits"
  status=1
fi
if [ -n "$crossing_hits" ]; then
  echo "A file of another folder included without a declared crossing:"
  printf '%s' "$crossing_hits"
  status=1
fi
if [ "$status" != 0 ]; then
  echo "Reach the library or the folder through the platform's interfaces; or, if this folder"
  echo "should use it, declare it in $rules_shown (a 'uses' or 'crossing' line, with why)."
  exit 1
fi
echo "includes: every library and every crossing as declared in $rules_shown"
