#!/usr/bin/env bash
# Compiles every fuzz target with clang and runs each once on an empty input and on its seeds, so
# that none stops building or starting unseen. Run by ./test.sh; fuzzing itself is fuzz/run.sh's.
# The tree is its own (build/fuzz-check) and compiles at -O0 without debug information: compiling
# and linking is all it checks, in half the time of the fuzzing build in build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/fuzz-check
jobs=${ORVIK_JOBS:-$(nproc)}

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DORVIK_TESTS=OFF -DORVIK_FUZZ=ON
cmake --build "$build" -j "$jobs" --target fuzz_all

source scripts/sanitizers.sh
seeds=$build/seeds
rm -rf "$seeds"
python3 fuzz/make_corpus.py "$seeds" >"$build/seeds.log" 2>&1 || { cat "$build/seeds.log" >&2; exit 1; }
: >"$seeds/empty"
ran=0
for program in "$build"/fuzz/fuzz_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  target=${program##*/fuzz_}
  log=$build/run_$target.log
  inputs=("$seeds/empty")
  [ -d "$seeds/$target" ] && inputs+=("$seeds/$target"/*)
  if ! "$program" -timeout=30 -rss_limit_mb=2048 "${inputs[@]}" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz/check.sh: fuzz_$target failed on its seeds (log: $log)" >&2
    exit 1
  fi
  ran=$((ran + 1))
done
[ "$ran" -gt 0 ] || { echo "fuzz/check.sh: no fuzz target was built in $build/fuzz" >&2; exit 1; }
echo "Fuzz targets: $ran built, each run on an empty input and its seeds."
