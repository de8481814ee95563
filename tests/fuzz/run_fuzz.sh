#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target of a fuzz build folder for a fixed time, several at once, each from its
# seed corpus and the corpus earlier runs grew; prints the executions per target and fails when a
# target found a crash, a leak, a hang or a sanitizer report (the input is kept in artifacts/).
# Usage: run_fuzz.sh BUILD-FOLDER SECONDS-PER-TARGET [TARGETS AT ONCE]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
jobs=${3:-$(nproc)}
work=$build/fuzz
mkdir -p "$work/corpus" "$work/logs" "$work/artifacts"

# The largest input worth trying per target: a whole file of its kind and a little more.
max_len() {
  case $1 in
    picture|sci_format|font|sprite|spr_format) echo 66000 ;;
    png_picture|png_sprite|module|gdm_song) echo 65536 ;;
    sound_config|setup_config) echo 64 ;;
    driver_file) echo 512 ;;
    *) echo 4096 ;;
  esac
}

run_one() {
  local name=$1
  mkdir -p "$work/corpus/$name"
  # -timeout: one input taking 10 s is a hang; -rss_limit_mb: a blow-up in memory is a fault too.
  "$build/snv_fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$(max_len "$name")" -print_final_stats=1 -artifact_prefix="$work/artifacts/$name-" \
    "$work/corpus/$name" "$work/seeds/$name" >"$work/logs/$name.log" 2>&1
  echo "$?" >"$work/logs/$name.status"
}
export -f run_one max_len
export build seconds work

targets=()
for bin in "$build"/snv_fuzz_*; do
  name=${bin##*/snv_fuzz_}
  case $name in make_seeds|make_engine_seeds) continue ;; esac
  [ -x "$bin" ] && targets+=("$name")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build"; exit 1; }

echo "Fuzzing ${#targets[@]} targets for $seconds s each, $jobs at once"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {} || true'

failed=0
printf '%-14s %12s %10s  %s\n' target executions per-second result
for name in "${targets[@]}"; do
  log=$work/logs/$name.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  status=$(cat "$work/logs/$name.status")
  result=ok
  if [ "$status" != 0 ]; then result="FAILED (status $status, log $log)"; failed=1; fi
  printf '%-14s %12s %10s  %s\n' "$name" "${runs:-?}" "${rate:-?}" "$result"
done
if [ $failed -ne 0 ]; then
  for name in "${targets[@]}"; do
    if [ "$(cat "$work/logs/$name.status")" != 0 ]; then
      echo "---- $name"
      grep -E -A25 'ERROR|==[0-9]+==|runtime error|deadly signal|timeout' "$work/logs/$name.log" | head -60
    fi
  done
fi
exit $failed
