#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite once, under
# AddressSanitizer and UndefinedBehaviorSanitizer (preset asan): the same tests as the plain
# debug build (preset dev, the everyday one), which a second build would only repeat.
# No display needed. This is what CI runs.
set -euo pipefail
cd "$(dirname "$0")/.."
# clang compiles the instrumented build in about 60 % of g++'s time; lld links it.
scripts/setup.sh clang lld
scripts/setup.sh "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev" # its sanitizers
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# CMake drops the preset's settings when a build folder changes compiler: one configured with
# another compiler is started afresh.
if [ -f build/asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++$' build/asan/CMakeCache.txt; then
    rm -rf build/asan
fi
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
