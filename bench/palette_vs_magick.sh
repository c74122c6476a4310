#!/usr/bin/env bash
# Times the 256-colour reduction (optimal palette + Floyd-Steinberg) against ImageMagick's
# `-colors 256 -dither FloydSteinberg` as whole processes on a 1920 x 1080 photo-like image and
# prints both times, the ratio (ours / theirs) and each result's mean squared error against the
# source (0..255 scale per channel, measured by ImageMagick's compare).
# Usage: bench/palette_vs_magick.sh [BUILD_DIR] [IMAGE]   (default build/bench, a made-up image)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/bench}
tool=$build/bench/orvik_palette_tool
[ -x "$tool" ] || { echo "no $tool: build with -DORVIK_BENCH=ON first" >&2; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick's convert is missing (apt-get install imagemagick)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
in=${2:-}
if [ -z "$in" ]; then
    in=$work/in.png
    # Smooth gradients, noise and hard-edged shapes: many colours, as in a photo.
    convert -size 1920x1080 plasma:fractal -blur 0x1 \( -size 1920x1080 xc:gray50 +noise Gaussian -blur 0x0.6 \) \
        -compose overlay -composite -fill '#c02020' -draw 'circle 400,400 400,600' \
        -fill '#2040e0' -draw 'rectangle 1200,200 1700,700' -depth 8 "$in"
fi

seconds() {
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
    t1=$(date +%s%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'
}
mse() {  # compare prints "absolute (normalised)"; the normalised value is on 0..1
    local v
    v=$(compare -metric MSE "$in" "$1" null: 2>&1 | sed -E 's/.*\(([^)]*)\).*/\1/')
    awk -v n="$v" 'BEGIN { printf "%.2f", n * 255 * 255 }'
}

best() {  # best of three runs
    local b=999 t
    for _ in 1 2 3; do
        t=$(seconds "$@")
        b=$(awk -v a="$t" -v b="$b" 'BEGIN { print (a < b) ? a : b }')
    done
    echo "$b"
}
ours=$(best "$tool" "$in" "$work/ours.png")
theirs=$(best convert "$in" -dither FloydSteinberg -colors 256 "PNG8:$work/theirs.png")
printf '%-12s %10s %10s\n' "" seconds MSE
printf '%-12s %10.3f %10s\n' ours "$ours" "$(mse "$work/ours.png")"
printf '%-12s %10.3f %10s\n' imagemagick "$theirs" "$(mse "$work/theirs.png")"
printf 'ratio (ours / theirs): %.2f\n' "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')"
