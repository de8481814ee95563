#!/usr/bin/env bash
# measure_speed.sh BUILD [OUT.mp4]: records the whole demo on two cores (taskset -c 0,1, the
# project's smallest machine) and prints the recorder's speed against real time; fails below the
# target of 10 times real time.
set -euo pipefail

build=${1:?usage: measure_speed.sh BUILD [OUT.mp4]}
recorder="$(cd "$build" && pwd)/snorkelvisan-record"
[ -x "$recorder" ] || { echo "measure_speed.sh: $recorder is missing (build it first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${2:-$work/demo.mp4}
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac

summary=$(cd "$build/data" && taskset -c 0,1 "$recorder" "$out" 2>&1 >/dev/null | grep '^recorded ')
echo "taskset -c 0,1 snorkelvisan-record $(basename "$out"): $summary"
speed=$(echo "$summary" | sed -n 's/.*(\([0-9.]*\) times real time).*/\1/p')
awk -v s="$speed" 'BEGIN { exit !(s >= 10) }' || { echo "measure_speed.sh: below 10 times real time" >&2; exit 1; }
