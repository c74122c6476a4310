#!/usr/bin/env bash
# The 256-colour reduction as whole processes (decode, palette, Floyd-Steinberg, write an 8-bit
# palette PNG, exit) on a 1920 x 1080 photo-like image: orvik_palette_tool (optimal palette)
# beside ImageMagick's `-dither FloydSteinberg -colors 256`, by default (all cores) and
# single-threaded (MAGICK_THREAD_LIMIT=1; ours uses one thread).
# Both write an 8-bit palette PNG at zlib level 6 without row filters (libpng's defaults for a
# palette image, which ours uses; -quality 65 PNG8: for ImageMagick) into the same folder; ours
# fsyncs and renames its file into place, ImageMagick's is fsynced (sync FILE) and renamed inside
# its time. Printed: the best of 3 runs (sides in turn), ratio = ImageMagick time / our time
# (> 1: we are faster) of the best times with the range of the per-run ratios, and each result's
# mean squared error against the source (0..255 per channel, by ImageMagick's compare).
# Usage: bench/palette_vs_magick.sh [BUILD_DIR] [IMAGE]   (default build/bench, a made-up image)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/bench}
tool=$build/bench/orvik_palette_tool
[ -x "$tool" ] || { echo "no $tool: build with -DORVIK_BENCH=ON first" >&2; exit 1; }
# ImageMagick by its own path: a convert earlier on PATH may be a wrapper with a start-up of its own.
convert=/usr/bin/convert compare=/usr/bin/compare
[ -x "$convert" ] || convert=$(command -v convert || true)
[ -x "$compare" ] || compare=$(command -v compare || true)
{ [ -n "$convert" ] && [ -n "$compare" ]; } || { echo "ImageMagick is missing (apt-get install imagemagick)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
in=${2:-}
if [ -z "$in" ]; then
    in=$work/in.png
    # Smooth gradients, noise and hard-edged shapes: many colours, as in a photo.
    "$convert" -size 1920x1080 plasma:fractal -blur 0x1 \( -size 1920x1080 xc:gray50 +noise Gaussian -blur 0x0.6 \) \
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
    v=$("$compare" -metric MSE "$in" "$1" null: 2>&1 | sed -E 's/.*\(([^)]*)\).*/\1/')
    awk -v n="$v" 'BEGIN { printf "%.2f", n * 255 * 255 }'
}
# ImageMagick writing OUT as our tool does (a temporary, fsynced, renamed).
magick_run() {
    local out=$1 tmp=$1.tmp
    "$convert" "$in" -dither FloydSteinberg -colors 256 -strip -quality 65 "PNG8:$tmp" && sync "$tmp" && mv -f "$tmp" "$out"
}
magick_run_1() { MAGICK_THREAD_LIMIT=1 magick_run "$@"; }

o=() m=() m1=()
for run in 1 2 3; do
    case $run in
        1) o+=("$(seconds "$tool" "$in" "$work/ours.png")")
           m+=("$(seconds magick_run "$work/theirs.png")")
           m1+=("$(seconds magick_run_1 "$work/theirs1.png")") ;;
        2) m+=("$(seconds magick_run "$work/theirs.png")")
           m1+=("$(seconds magick_run_1 "$work/theirs1.png")")
           o+=("$(seconds "$tool" "$in" "$work/ours.png")") ;;
        3) m1+=("$(seconds magick_run_1 "$work/theirs1.png")")
           o+=("$(seconds "$tool" "$in" "$work/ours.png")")
           m+=("$(seconds magick_run "$work/theirs.png")") ;;
    esac
done
echo "work folder $work ($(stat -f -c %T "$work")), $(nproc) cores; best of 3 runs"
awk -v o="${o[*]}" -v m="${m[*]}" -v m1="${m1[*]}" \
    -v eo="$(mse "$work/ours.png")" -v em="$(mse "$work/theirs.png")" -v em1="$(mse "$work/theirs1.png")" '
    function best(a, n,   i, b) { b = a[1]; for (i = 2; i <= n; i++) if (a[i] < b) b = a[i]; return b }
    function ratios(p, q, n,   i, lo, hi, r) {
        lo = 1e30; hi = 0
        for (i = 1; i <= n; i++) { r = p[i] / q[i]; if (r < lo) lo = r; if (r > hi) hi = r }
        return sprintf("%.2f [%.2f-%.2f]", best(p, n) / best(q, n), lo, hi)
    }
    BEGIN {
        n = split(o, O); split(m, M); split(m1, M1)
        printf "%-24s %8s %8s %s\n", "", "seconds", "MSE", "ratio magick / ours"
        printf "%-24s %8.3f %8s\n", "ours", best(O, n), eo
        printf "%-24s %8.3f %8s %s\n", "imagemagick", best(M, n), em, ratios(M, O, n)
        printf "%-24s %8.3f %8s %s\n", "imagemagick (1 thread)", best(M1, n), em1, ratios(M1, O, n)
    }'
