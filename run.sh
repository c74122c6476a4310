#!/usr/bin/env bash
# Builds and starts the editor.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
orvik_install_deps
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVIK_TESTS=OFF
cmake --build build/release -j "$(nproc)"
if [ -x build/release/orvikpaint ]; then
  exec build/release/orvikpaint "$@"
else
  echo "The build did not make build/release/orvikpaint." >&2
  exit 1
fi
