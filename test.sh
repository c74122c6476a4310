#!/usr/bin/env bash
# Builds the test tree with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
orvik_install_deps

# Includes and links only look down the floors of the house.
python3 scripts/check_layers.py
# Names local to a file are unique within its folder, which compiles as one unit.
python3 scripts/check_local_names.py
# Every window the program shows by name is registered at start-up.
python3 scripts/check_named_windows.py
# Every catch (...) handles the error or says why it goes on.
python3 scripts/check_catches.py

build=build/test
jobs=$(nproc)
# The benchmarks compile in the same tree, so that none stops building unseen; they are not run here.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIK_SANITIZE=ON -DORVIK_TESTS=ON \
      -DORVIK_BENCH=ON -DORVIK_BENCH_CHECKS=OFF
cmake --build "$build" -j "$jobs"
# The fuzz targets compile with clang in a tree of their own and each runs once on its seeds.
ORVIK_JOBS=$jobs fuzz/check.sh

source scripts/sanitizers.sh
# As root everything the tests need is installed above and the tests can act as another user,
# so no test may skip.
if [ "$(id -u)" -eq 0 ]; then export ORVIK_NO_SKIPS=1; fi
ctest --test-dir "$build" --output-on-failure -j "$jobs"
