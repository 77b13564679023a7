#!/usr/bin/env bash
# Builds Qt 6 for 64-bit Windows once, from Debian's own qt6-base source (the version of the
# host Qt), into a cache outside the checkout. Called by scripts/windows.sh; safe to run again:
# a finished cache is left alone.
#   ZARVIK_QT_WIN_PREFIX  where Qt is installed (default ~/.cache/zarvik-config/qt-<ver>-mingw64)
#   scripts/windows-qt.sh --cached   only says whether it is there (exit 0, its path) or not (1)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/+.*//')
cache="${XDG_CACHE_HOME:-$HOME/.cache}/zarvik-config"
prefix="${ZARVIK_QT_WIN_PREFIX:-$cache/qt-$qt_version-mingw64}"
[ -f "$prefix/.complete" ] && { echo "$prefix"; exit 0; }
[ "${1:-}" = --cached ] && exit 1

work="$cache/qt-$qt_version-src"
mkdir -p "$work"
cd "$work"

# The source package through a private sources list and lists folder: the machine's apt
# configuration stays as it is.
if [ ! -d src/qtbase ]; then
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    apt_dir="$work/apt"
    mkdir -p "$apt_dir/lists/partial"
    printf 'deb-src http://deb.debian.org/debian %s main\n' "$codename" >"$apt_dir/sources.list"
    apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
        -o "Dir::State::Lists=$apt_dir/lists" -o "APT::Get::Only-Source=true")
    apt-get "${apt_opts[@]}" update -qq
    mkdir -p dl && (cd dl && apt-get "${apt_opts[@]}" source -qq "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev)")
    mkdir -p src && mv "$(find dl -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)" src/qtbase
fi

# Every feature switch is set before the first build: each one changes configuration
# headers, and a change later rebuilds nearly everything. Direct2D is off, which leaves the
# DirectWrite 3 font database unbuilt; the windows plugin must not expect it either.
host_cmake=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
cmake -S src/qtbase -B build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/windows/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_SHARED_LIBS=ON \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_xml=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_jpeg=OFF -DFEATURE_zstd=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
    -DINPUT_openssl=no
# With the features above, the whole tree is what the programs need: Core, Gui, Widgets, Test,
# the windows, offscreen and minimal platform plugins, the windowsvista style and two small
# image format plugins. Its install rules then need nothing that was not built.
cmake --build build --parallel "$(nproc)"
cmake --install build
touch "$prefix/.complete"
echo "$prefix"
