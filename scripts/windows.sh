#!/usr/bin/env bash
# Builds zarvik-config for 64-bit Windows on Debian: installs what is missing, builds Qt for
# Windows once (into ~/.cache/zarvik-config, see scripts/windows-qt.sh), then the programs,
# and puts into the repository's top folder
#   zarvik-config-<version>-win64-setup.exe   the installer
#   zarvik-config-<version>-win64.zip         the same files, to run without installing
#   scripts/windows.sh --test   also runs the test suite under Wine, against the simulator
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
run_tests=0
for argument in "$@"; do
    case "$argument" in
    --test) run_tests=1 ;;
    *) echo "Aufruf: scripts/windows.sh [--test]" >&2; exit 2 ;;
    esac
done

# The host build's tools (moc, uic, rcc) and the simulator come from the Linux build.
packages=(g++-mingw-w64-x86-64-posix nsis zip dpkg-dev)
[ $run_tests -eq 1 ] && packages+=(wine wine64 xvfb)
scripts/setup.sh "${packages[@]}"

ZARVIK_QT_WIN_PREFIX=$(scripts/windows-qt.sh | tail -n 1)
export ZARVIK_QT_WIN_PREFIX

# With --test the Linux simulator and zarvikctl are built first: the Windows tests reach the
# simulator through Wine COM ports and compare their files with the Linux build's. The test
# command's build has them already (as after it in CI); else the everyday one makes them.
win_options=()
if [ $run_tests -eq 1 ]; then
    host=dev
    [ -f build/asan/CMakeCache.txt ] && host=asan
    [ $host = dev ] && cmake --preset dev >/dev/null
    cmake --build --preset $host --target zarvik-sim zarvikctl
    win_options=(-DZARVIK_HOST_SIMULATOR="$top/build/$host/simulator/zarvik-sim"
                 -DZARVIK_HOST_ZARVIKCTL="$top/build/$host/src/ctl/zarvikctl")
fi
cmake --preset win64 "${win_options[@]}" >/dev/null
cmake --build --preset win64 -j "$(nproc)"
(cd build/win64 && cpack >/dev/null)
rm -f zarvik-config-*-win64-setup.exe zarvik-config-*-win64.zip
cp build/win64/zarvik-config-*-win64-setup.exe build/win64/zarvik-config-*-win64.zip .
ls -l zarvik-config-*-win64-setup.exe zarvik-config-*-win64.zip

[ $run_tests -eq 1 ] || exit 0

export ZARVIK_WIN_BUILD="$top/build/win64"
export WINEPREFIX="$ZARVIK_WIN_BUILD/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
tools/wine/prepare-prefix.sh
touch "$WINEPREFIX/.zarvik-ready"
# Each suite draws with Qt's windows platform plugin on a virtual display of its own.
ctest --preset win64 -j "$(nproc)"
