#!/usr/bin/env bash
# Configures and builds Velmora, its tests and its benchmarks in build/.
# The build is a developer's and the tests': each target's sources are
# compiled a few files at a time (a unity build) with Qt's common headers
# precompiled, since parsing Qt's headers is most of what a file costs,
# and with line tables and function names for backtraces instead of full
# debug information.
#
#   build.sh [--configure-only]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_UNITY_BUILD=ON -DVELMORA_PRECOMPILED_HEADERS=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
[ "${1:-}" = --configure-only ] && exit 0
cmake --build build
