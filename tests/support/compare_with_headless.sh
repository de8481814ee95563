#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Holds the trace of a real run (the window's, the page's) against the same run on the virtual
# machine: the headless run gets the real run's date and, when a key was pressed, that key at the
# same point of the program (snv_compare_traces --key-time), and snv_compare_traces compares the
# two. Exit status 0 when they agree, else 1 with what differs.
#   usage: compare_with_headless.sh TRACE DATA_DIR SNORKELVISAN-RECORD SNV_COMPARE_TRACES SCRATCH_DIR
set -uo pipefail
trace=${1:?usage: compare_with_headless.sh TRACE DATA_DIR RECORDER COMPARER SCRATCH_DIR}
data=${2:?}
recorder=${3:?}
compare=${4:?}
scratch=${5:?}

fail() {
  echo "FAIL: $*"
  exit 1
}

# Runs the demo headless into trace $1 with the options that follow.
headless_run() {
  local out=$1
  shift
  (cd "$data" && "$recorder" --trace "$out" --hold 0 "$@" >/dev/null 2>"$scratch/recorder.err") ||
    fail "the headless run failed: $(cat "$scratch/recorder.err")"
}

# The --keys name of the key "keypress CHAR SCAN" gives, for the keys the tests press.
key_name() {
  case "$1 $2" in
    "27 1") echo esc ;;
    "13 28") echo enter ;;
    "32 57") echo space ;;
    "32 0") echo " " ;;
    *)
      if [ "$2" = 0 ] && [ "$1" -gt 32 ] && [ "$1" -lt 127 ]; then
        printf "\\$(printf %03o "$1")"
      else
        echo "FAIL: no --keys name for the key $1 $2 in this script" >&2
        return 1
      fi ;;
  esac
}

date=$(sed -n 's/^[0-9.]* calendar //p' "$trace" | head -1)
[ -n "$date" ] || fail "the trace $trace has no calendar line"
key=$(sed -n 's/^[0-9.]* keypress \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$trace" | head -1)
if [ -n "$key" ]; then
  headless_run "$scratch/without-key.trace" --date "$date"
  at=$("$compare" --key-time "$trace" "$scratch/without-key.trace") || fail "no time for the headless key"
  # shellcheck disable=SC2086
  name=$(key_name $key) || exit 1
  headless_run "$scratch/headless.trace" --date "$date" --keys "$at:$name"
else
  headless_run "$scratch/headless.trace" --date "$date"
fi
"$compare" "$trace" "$scratch/headless.trace" || fail "the trace $trace differs from the headless one"
