#!/usr/bin/env bash
# Configures and builds Velmora, its tests and its benchmarks in build/,
# through the compiler cache every build of the project shares
# (scripts/compilercache.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/compilercache.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compiler_cache[@]}" >/dev/null
cmake --build build
