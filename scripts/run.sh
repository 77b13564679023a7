#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. clang compiles the optimised
# build as unity builds in about 40 % of g++'s time for single files.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh clang
# CMake drops the preset's settings when a build folder changes compiler: one configured with
# another compiler is started afresh.
if [ -f build/release/CMakeCache.txt ] &&
    ! grep -q '^CMAKE_CXX_COMPILER:.*clang++$' build/release/CMakeCache.txt; then
    rm -rf build/release
fi
cmake --preset release >/dev/null
cmake --build --preset release --target zarvik-config
exec build/release/src/app/zarvik-config "$@"
