#!/usr/bin/env bash
# Times the filter tool against ImageMagick as whole processes on a 4000 x 3000 image and
# prints our time, theirs and the ratio (ours / theirs) per member, writing PNG as asked and
# again BMP (which leaves out most of the encoder's share of the time).
# Usage: bench/filters_vs_magick.sh [BUILD_DIR]   (default build/bench)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/bench}
tool=$build/bench/orvik_filter_tool
[ -x "$tool" ] || { echo "no $tool: build with -DORVIK_BENCH=ON first" >&2; exit 1; }
magick=/usr/bin/convert
[ -x "$magick" ] || magick=$(command -v convert || true)
[ -n "$magick" ] || { echo "ImageMagick's convert is missing (apt-get install imagemagick)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
in=$work/in.png
# A photo-like test image: a gradient with noise.
"$magick" -size 4000x3000 gradient:'#2050a0-#f0c040' \( -size 4000x3000 xc:gray50 +noise Random -blur 0x2 \) \
    -compose overlay -composite -depth 8 "$in"

seconds() {  # wall time of a command, in seconds
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
    t1=$(date +%s%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'
}

supported=$("$tool" --list)
printf '%-10s %-4s %10s %10s %8s\n' member out ours_s magick_s ratio
for pair in "soften:-blur 0x1" "sharpen:-sharpen 0x1" "grayscale:-colorspace Gray" "rotate30:-rotate 30"; do
    member=${pair%%:*}
    args=${pair#*:}
    if ! grep -qx "$member" <<<"$supported"; then
        printf '%-10s %s\n' "$member" "skipped (not supported by this build)"
        continue
    fi
    for ext in png bmp; do
        ours=$(seconds "$tool" "$member" "$in" "$work/ours.$ext")
        # shellcheck disable=SC2086
        theirs=$(seconds "$magick" "$in" $args "$work/theirs.$ext")
        printf '%-10s %-4s %10.3f %10.3f %8.2f\n' "$member" "$ext" "$ours" "$theirs" \
            "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')"
    done
done
