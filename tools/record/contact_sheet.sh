#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# contact_sheet.sh BUILD OUT.png: records the whole demo as PNG frames with snorkelvisan-record and
# makes a contact sheet of twelve different moments (counting pictures and the interlude, camp,
# bear, swarm, closing card, credits), found through the run's trace, with ImageMagick's montage.
set -euo pipefail

build=${1:?usage: contact_sheet.sh BUILD OUT.png}
out=${2:?usage: contact_sheet.sh BUILD OUT.png}
recorder="$(cd "$build" && pwd)/snorkelvisan-record"
[ -x "$recorder" ] || { echo "contact_sheet.sh: $recorder is missing (build it first)" >&2; exit 1; }
command -v montage >/dev/null || { echo "contact_sheet.sh: montage is missing (Debian package imagemagick)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build/data" && "$recorder" --frames "$work/frames" --trace "$work/trace.txt" --hold 1000 >/dev/null)

# The moments: "milliseconds label" lines, from the times of the run's events.
awk '
    function at(ms, label) { printf "%d %s\n", ms, label }
    # t: when a file was opened; shown: when the picture read next was first shown.
    $2 == "open" && $4 == "ok" { n[$3]++; t[$3, n[$3]] = $1; waiting = $3 SUBSEP n[$3] }
    $2 == "show" && waiting != "" { shown[waiting] = $1; waiting = "" }
    $2 == "mode" && $3 == "03" && (("nalle.sci", 1) in t) && !swarmEnd { swarmEnd = $1 }
    $2 == "exit" { runEnd = $1 }
    END {
        shownNeeded["EN.sci", 1]; shownNeeded["tre.sci", 1]; openNeeded["tva.sci", 1]; shownNeeded["indianer.sci", 1]
        shownNeeded["fem.sci", 1]; shownNeeded["tio.sci", 2]
        openNeeded["indiabak.sci", 1]; openNeeded["a.sci", 2]; openNeeded["nalle.sci", 1]; openNeeded["inrbild.sci", 1]
        for (k in shownNeeded) if (!(k in shown)) missing = k
        for (k in openNeeded) if (!(k in t)) missing = k
        if (missing != "") { split(missing, p, SUBSEP); print "the run never showed " p[1] > "/dev/stderr"; exit 1 }
        if (!swarmEnd || !runEnd) { print "the run did not reach its end" > "/dev/stderr"; exit 1 }
        at(shown["EN.sci", 1] + 100, "EN")
        # The interlude shows second, until the next beat reads "tva.sci".
        at(t["tva.sci", 1] - 50, "interlude")
        at(shown["tre.sci", 1] + 100, "TRE")
        at(shown["indianer.sci", 1] + 100, "INDIANER")
        at(shown["fem.sci", 1] + 100, "FEM")
        # One camp moment only: its two phases look alike on a still.
        at(t["indiabak.sci", 1] + 1500, "camp")
        at(shown["tio.sci", 2] + 100, "TIO, second count")
        at(t["nalle.sci", 1] + 1000, "bear")
        at(t["nalle.sci", 1] + 2000 + 1200, "swarm")
        at(swarmEnd - 200, "swarm")
        at(t["inrbild.sci", 1] + 1500, "closing card")
        at(runEnd + 500, "credits")
    }' "$work/trace.txt" >"$work/moments.txt"

# For each moment, the frame that was showing then: the last one listed at or before it.
args=()
while read -r ms label; do
    file=$(awk -v t="$ms" '$2 != "end" && $1 <= t { f = $2 } END { print f }' "$work/frames/frames.txt")
    seconds=$(awk -v t="$ms" 'BEGIN { printf "%.1f", t / 1000 }')
    args+=(-label "$seconds s  $label" "$work/frames/$file")
done <"$work/moments.txt"

mkdir -p "$(dirname "$out")"
# Each frame at the monitor's 4:3 shape, in full colour: twelve pictures of their own palettes
# share no one palette without banding.
montage "${args[@]}" -tile 4x3 -geometry '288x216!+6+6' -background '#1c1c24' -fill '#e0e0e0' \
    -font DejaVu-Sans -pointsize 13 -define png:compression-level=9 "PNG24:$out.tmp"
mv "$out.tmp" "$out"
echo "wrote $out ($(stat -c %s "$out") bytes)"
