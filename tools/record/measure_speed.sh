#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# measure_speed.sh BUILD [RUNS]: the recorder's speed on two cores (taskset -c 0,1, the project's
# smallest machine), side by side with ffmpeg alone encoding the very same streams with the very
# same settings, at the default size and at --size 1440x1080.
#
# For each size, one recording first captures what the recorder hands to ffmpeg (the arguments
# and the standard input of every ffmpeg it starts, through a stand-in ffmpeg on the PATH). Then,
# RUNS times (default 3) in turn: the recorder recording the whole demo to .mp4, and ffmpeg alone
# replaying those captures as the recorder runs them (pictures and sound at once, then the
# copy that puts them together), both on cores 0 and 1. It prints the median wall time of each,
# the recorder's speed against real time and the ratio of the two; it fails when the recorder is
# below 25 times real time or above 1.15 times ffmpeg alone at the default size.
set -euo pipefail

build=${1:?usage: measure_speed.sh BUILD [RUNS]}
runs=${2:-3}
recorder="$(cd "$build" && pwd)/snorkelvisan-record"
data="$(cd "$build" && pwd)/data"
[ -x "$recorder" ] || { echo "measure_speed.sh: $recorder is missing (build it first)" >&2; exit 1; }
ffmpeg=$(command -v ffmpeg) || { echo "measure_speed.sh: ffmpeg is missing (Debian package ffmpeg)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The stand-in: keeps the arguments (one a line) and the standard input, then runs ffmpeg on them.
mkdir -p "$work/bin"
cat >"$work/bin/ffmpeg" <<EOF
#!/usr/bin/env bash
# Named by role, since the first two start at once: 0 pictures, 1 sound, 2 the copy.
case " \$* " in
*" pipe:0 "*" 0:v "*) n=0 ;;
*" pipe:0 "*" 0:a "*) n=1 ;;
*) n=2 ;;
esac
printf '%s\n' "\$@" >"\$CAPTURE/\$n.args"
tee "\$CAPTURE/\$n.in" | "$ffmpeg" "\$@"
EOF
chmod +x "$work/bin/ffmpeg"

# Replays the captures in $1 into the folder $2 as the recorder runs them: 0 (pictures) and 1
# (sound) at once, then 2 (the copy), with every file they name moved into $2.
replay() {
    local cap=$1 out=$2
    local -a v a m
    mapfile -t v <"$cap/0.args"
    mapfile -t a <"$cap/1.args"
    mapfile -t m <"$cap/2.args"
    local vOut=${v[-1]} aOut=${a[-1]}
    v[-1]="$out/video"
    a[-1]="$out/sound"
    for i in "${!m[@]}"; do
        [ "${m[$i]}" = "$vOut" ] && m[$i]="$out/video"
        [ "${m[$i]}" = "$aOut" ] && m[$i]="$out/sound"
    done
    m[-1]="$out/out"
    "$ffmpeg" "${v[@]}" <"$cap/0.in" &
    local vp=$!
    "$ffmpeg" "${a[@]}" <"$cap/1.in" &
    local ap=$!
    wait $vp
    wait $ap
    "$ffmpeg" "${m[@]}" </dev/null
}

measure() {
    local label=$1
    shift
    local cap="$work/cap-$label"
    mkdir -p "$cap" "$work/alone"
    (cd "$data" && CAPTURE="$cap" PATH="$work/bin:$PATH" "$recorder" "$work/capture.mp4" "$@" >/dev/null 2>"$work/capture.err") || { cat "$work/capture.err" >&2; exit 1; }
    [ -f "$cap/2.args" ] || { echo "measure_speed.sh: the capture of the recorder's ffmpeg runs failed" >&2; exit 1; }
    local length
    length=$(cd "$data" && "$recorder" --trace "$work/trace.txt" "$@" >/dev/null 2>&1; awk '$2 == "exit" { print $1 / 1000 }' "$work/trace.txt")
    local -a recorded alone
    for ((i = 0; i < runs; i++)); do
        local t0 t1 t2
        t0=$(now)
        (cd "$data" && taskset -c 0,1 "$recorder" "$work/run.mp4" "$@" >/dev/null 2>&1)
        t1=$(now)
        taskset -c 0,1 bash -c "$(declare -f replay); ffmpeg='$ffmpeg'; replay '$cap' '$work/alone'"
        t2=$(now)
        recorded+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
        alone+=("$(awk -v a="$t1" -v b="$t2" 'BEGIN { print b - a }')")
    done
    local r a
    r=$(printf '%s\n' "${recorded[@]}" | median)
    a=$(printf '%s\n' "${alone[@]}" | median)
    # The video is the run plus the 4 s that the credits are held.
    local seconds
    seconds=$(awk -v l="$length" 'BEGIN { print l + 4 }')
    awk -v label="$label" -v r="$r" -v a="$a" -v s="$seconds" -v n="$runs" 'BEGIN {
        printf "%-22s recorder %.2f s (%.1f times real time)   ffmpeg alone %.2f s (%.1f times)   ratio %.3f   (median of %d, %.1f s of video)\n",
               label, r, s / r, a, s / a, r / a, n, s
    }'
    echo "$r $a $seconds" >>"$work/results"
}

echo "taskset -c 0,1, whole demo to .mp4, load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
measure "default (640x400)"
measure "--size 1440x1080" --size 1440x1080
read -r r a s <"$work/results"
awk -v r="$r" -v a="$a" -v s="$s" 'BEGIN {
    ok = s / r >= 25 && r / a <= 1.15
    if (!ok) printf "measure_speed.sh: the default size misses the target (25 times real time, within 1.15 times ffmpeg alone)\n" > "/dev/stderr"
    exit !ok
}'
