#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: a plain debug
# build and one under AddressSanitizer and UndefinedBehaviorSanitizer. No display needed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
for preset in dev asan; do
    echo "== $preset =="
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
