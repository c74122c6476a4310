#!/usr/bin/env bash
# Runs one fuzz target for a while and keeps going past findings, which land in
# build/fuzz/out/<target>/artifacts/; the grown corpus is build/fuzz/out/<target>/corpus/.
#   fuzz/run.sh <target> [seconds] [max_len]     e.g. fuzz/run.sh png_codec 900 4096
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${ORVIK_FUZZ_BUILD:-$here/../build/fuzz}
t=$1; secs=${2:-600}; len=${3:-4096}
[ -d "$here/corpus/$t" ] || python3 "$here/make_corpus.py" >/dev/null
out=$build/out/$t
mkdir -p "$out/corpus" "$out/artifacts"
cd "$out"
exec "$build/fuzz/fuzz_$t" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -max_total_time="$secs" -max_len="$len" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$out/artifacts/" "$out/corpus" "$here/corpus/$t"
