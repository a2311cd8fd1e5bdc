#!/usr/bin/env bash
# Sets up what is missing, builds Velmora and runs every test: the Qt
# Test programs, the desktops, the Debian package (built, checked with
# lintian, installed and tested, built twice more for the same bytes), the
# benchmarks' smoke runs.
set -euo pipefail
cd "$(dirname "$0")/.."
VELMORA_SETUP=test bash scripts/setup.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure
# The same suite, less the package checks, again under AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer, then a short run of each
# fuzzer.
bash scripts/sanitize.sh
bash scripts/fuzz.sh
