#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite once, under
# AddressSanitizer and UndefinedBehaviorSanitizer (preset asan): the same tests as the plain
# debug build (preset dev, the everyday one), which a second build would only repeat.
# No display needed. This is what CI runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
