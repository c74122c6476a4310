#!/usr/bin/env bash
# The filter members as whole processes (decode a 4000 x 3000 PNG, filter, encode, exit):
# orvik_filter_tool beside ImageMagick's convert with the nearest operation (soften: -blur 0x1,
# sharpen: -sharpen 0x1, grayscale: -colorspace Gray, rotate30: -rotate 30), ImageMagick both as
# it runs by default (all cores) and single-threaded (MAGICK_THREAD_LIMIT=1; our filters use one
# thread, so that is the like-for-like pair).
# Both write the same kind of file into the same folder: an 8-bit RGB PNG at zlib level 6 with
# adaptive filters (libpng's defaults, which ours uses; -quality 65 PNG24: for ImageMagick), and
# again a 24-bit BMP (which leaves out most of the encoder's share). Our writer fsyncs and renames
# its file into place; ImageMagick's file is fsynced (sync FILE) and renamed inside its time.
# Printed per member and format: the best of 3 runs (sides in turn) in seconds, and
# ratio = ImageMagick time / our time (> 1: we are faster) of the best times, with the range of
# the per-run ratios; "size" says whether both outputs have the same dimensions.
# Usage: bench/filters_vs_magick.sh [BUILD_DIR]   (default build/bench)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/bench}
tool=$build/bench/orvik_filter_tool
[ -x "$tool" ] || { echo "no $tool: build with -DORVIK_BENCH=ON first" >&2; exit 1; }
# ImageMagick by its own path: a convert earlier on PATH may be a wrapper with a start-up of its own.
magick=/usr/bin/convert
[ -x "$magick" ] || magick=$(command -v convert || true)
[ -n "$magick" ] || { echo "ImageMagick's convert is missing (apt-get install imagemagick)" >&2; exit 1; }
identify=/usr/bin/identify
[ -x "$identify" ] || identify=identify

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
in=$work/in.png
# A photo-like test image: a gradient with noise.
"$magick" -size 4000x3000 gradient:'#2050a0-#f0c040' \( -size 4000x3000 xc:gray50 +noise Random -blur 0x2 \) \
    -compose overlay -composite -depth 8 -type TrueColor "$in"

seconds() {  # wall time of a command, in seconds
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
    t1=$(date +%s%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'
}
# magick_run EXT OUT ARGS...: ImageMagick writing OUT as our tool does (a temporary, fsynced, renamed).
magick_run() {
    local ext=$1 out=$2 tmp=$2.tmp kind
    shift 2
    if [ "$ext" = png ]; then kind=PNG24; else kind=BMP3; fi
    # shellcheck disable=SC2068
    "$magick" "$in" $@ -strip -type TrueColor -quality 65 "$kind:$tmp" && sync "$tmp" && mv -f "$tmp" "$out"
}
magick_run_1() { MAGICK_THREAD_LIMIT=1 magick_run "$@"; }

echo "work folder $work ($(stat -f -c %T "$work")); ImageMagick $("$magick" -version | sed -n 's/^Version: ImageMagick \([^ ]*\).*/\1/p'), $(nproc) cores"
echo "ratio = ImageMagick time / our time (> 1: we are faster); best of 3 [range of the per-run ratios]"
supported=$("$tool" --list)
printf '%-10s %-4s %8s %8s %18s %8s %18s %s\n' member out ours_s magick_s "ratio" magick1_s "ratio (1 thread)" size
for pair in "soften:-blur 0x1" "sharpen:-sharpen 0x1" "grayscale:-colorspace Gray" "rotate30:-rotate 30"; do
    member=${pair%%:*}
    args=${pair#*:}
    if ! grep -qx "$member" <<<"$supported"; then
        printf '%-10s %s\n' "$member" "skipped (not supported by this build)"
        continue
    fi
    for ext in png bmp; do
        o=() m=() m1=()
        for run in 1 2 3; do
            # the sides take turns in the order, so that neither always runs on a warm cache
            case $run in
                1) o+=("$(seconds "$tool" "$member" "$in" "$work/ours.$ext")")
                   m+=("$(seconds magick_run "$ext" "$work/theirs.$ext" "$args")")
                   m1+=("$(seconds magick_run_1 "$ext" "$work/theirs1.$ext" "$args")") ;;
                2) m+=("$(seconds magick_run "$ext" "$work/theirs.$ext" "$args")")
                   m1+=("$(seconds magick_run_1 "$ext" "$work/theirs1.$ext" "$args")")
                   o+=("$(seconds "$tool" "$member" "$in" "$work/ours.$ext")") ;;
                3) m1+=("$(seconds magick_run_1 "$ext" "$work/theirs1.$ext" "$args")")
                   o+=("$(seconds "$tool" "$member" "$in" "$work/ours.$ext")")
                   m+=("$(seconds magick_run "$ext" "$work/theirs.$ext" "$args")") ;;
            esac
        done
        sizes=$("$identify" -format '%wx%h ' "$work/ours.$ext" "$work/theirs.$ext")
        read -r so st <<<"$sizes"
        [ "$so" = "$st" ] && same="same ($so)" || same="ours $so, magick $st"
        awk -v member="$member" -v ext="$ext" -v o="${o[*]}" -v m="${m[*]}" -v m1="${m1[*]}" -v same="$same" '
            function best(a, n,   i, b) { b = a[1]; for (i = 2; i <= n; i++) if (a[i] < b) b = a[i]; return b }
            function ratios(p, q, n,   i, lo, hi, r) {
                lo = 1e30; hi = 0
                for (i = 1; i <= n; i++) { r = p[i] / q[i]; if (r < lo) lo = r; if (r > hi) hi = r }
                return sprintf("%.2f [%.2f-%.2f]", best(p, n) / best(q, n), lo, hi)
            }
            BEGIN {
                n = split(o, O); split(m, M); split(m1, M1)
                printf "%-10s %-4s %8.3f %8.3f %18s %8.3f %18s %s\n", member, ext, best(O, n), best(M, n),
                    ratios(M, O, n), best(M1, n), ratios(M1, O, n), same
            }'
    done
done
