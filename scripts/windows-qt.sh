#!/usr/bin/env bash
# Qt 6 for 64-bit Windows, built once from Debian's own qt6-base source (the version of the
# host Qt) into a cache outside the checkout. Called by scripts/windows.sh; safe to run again:
# a finished cache is left alone.
#   scripts/windows-qt.sh                      the cache's path; builds Qt first where missing
#   scripts/windows-qt.sh --cached             only says whether it is there (exit 0, its path)
#                                              or not (1)
#   scripts/windows-qt.sh --from-archive FILE  fills the cache from an archive of such a build
#                                              where it fits this machine; where it does not,
#                                              says why and builds as usual
#       ... --no-build                         then exits 1 instead of building
#   scripts/windows-qt.sh --archive FILE       packs the finished cache into FILE (.tar.xz),
#                                              its versions and sha256 beside it in FILE.md
# An archive fits where its Qt source and MinGW compiler are the host's qt6-base-dev and
# g++-mingw-w64-x86-64-posix versions and its sha256 is the one written beside it (FILE.md,
# or a README.md in its folder, as a table with the rows source, compiler and sha256).
#   ZARVIK_QT_WIN_PREFIX  where Qt is installed (default ~/.cache/zarvik-config/qt-<ver>-mingw64)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

usage() {
    echo "Aufruf: scripts/windows-qt.sh [--cached | --from-archive DATEI [--no-build] | --archive DATEI]" >&2
    exit 2
}
mode=build from_archive="" to_archive="" no_build=0
while [ $# -gt 0 ]; do
    case "$1" in
    --cached) mode=cached ;;
    --from-archive) [ $# -ge 2 ] || usage; from_archive=$2; shift ;;
    --no-build) no_build=1 ;;
    --archive) [ $# -ge 2 ] || usage; mode=archive; to_archive=$2; shift ;;
    *) usage ;;
    esac
    shift
done

qt_package_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_version=${qt_package_version%%+*}
mingw_package=g++-mingw-w64-x86-64-posix
cache="${XDG_CACHE_HOME:-$HOME/.cache}/zarvik-config"
prefix="${ZARVIK_QT_WIN_PREFIX:-$cache/qt-$qt_version-mingw64}"
top_folder="qt-$qt_version-mingw64" # the one folder an archive holds

installed_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true; }

if [ "$mode" = archive ]; then
    [ -f "$prefix/.complete" ] || { echo "Kein fertiges Qt für Windows in $prefix." >&2; exit 1; }
    case "$to_archive" in *.tar.xz) ;; *) echo "Das Archiv muss auf .tar.xz enden." >&2; exit 2 ;; esac
    part="$to_archive.part"
    tar -C "$(dirname "$prefix")" --transform "s,^$(basename "$prefix"),$top_folder," \
        --owner=0 --group=0 --numeric-owner --sort=name -cJf "$part" "$(basename "$prefix")"
    sum=$(sha256sum "$part" | cut -d' ' -f1)
    cat >"$part.md" <<EOF
# Qt for Windows, prebuilt by scripts/windows-qt.sh --archive

| what | value |
|---|---|
| source | Debian's \`qt6-base\` $qt_package_version |
| compiler | Debian's \`$mingw_package\` $(installed_version $mingw_package) |
| unpacks to | \`$top_folder/\` |
| sha256 | $sum |
EOF
    mv "$part" "$to_archive"
    mv "$part.md" "$to_archive.md"
    echo "$to_archive"
    exit 0
fi

[ -f "$prefix/.complete" ] && { echo "$prefix"; exit 0; }
[ "$mode" = cached ] && exit 1

# The value of a row of the table beside an archive: "| compiler | Debian's `x` 1.2 |".
row() { sed -n "s/^| $1 | \(.*\) |\$/\1/p" "$2" | head -n 1; }

# Why the archive does not fit this machine; nothing where it fits.
misfit() {
    local file=$1 info
    [ -f "$file" ] || { echo "$file fehlt"; return; }
    info="$file.md"
    [ -f "$info" ] || info="$(dirname "$file")/README.md"
    [ -f "$info" ] || { echo "neben $file stehen weder $file.md noch README.md mit den Versionen"; return; }
    local source compiler sum want_compiler
    source=$(row source "$info" | sed -n 's/.*`qt6-base` \([^ ,]*\).*/\1/p')
    compiler=$(row compiler "$info" | sed -n "s/.*\`$mingw_package\` \([^ ,]*\).*/\1/p")
    sum=$(row sha256 "$info")
    want_compiler=$(installed_version $mingw_package)
    if [ "$source" != "$qt_package_version" ]; then
        echo "es ist aus qt6-base ${source:-(unbekannt)} gebaut, hier ist qt6-base-dev $qt_package_version installiert"
    elif [ "$compiler" != "$want_compiler" ]; then
        echo "es ist mit $mingw_package ${compiler:-(unbekannt)} gebaut, hier ist ${want_compiler:-keiner} installiert"
    elif [ -z "$sum" ] || [ "$(sha256sum "$file" | cut -d' ' -f1)" != "$sum" ]; then
        echo "seine sha256 ist nicht die in $info"
    elif [ "$(tar -tJf "$file" | cut -d/ -f1 | sort -u)" != "$top_folder" ]; then
        echo "es enthält nicht genau den Ordner $top_folder"
    fi
}

if [ -n "$from_archive" ]; then
    # The compiler's version decides the fit; it is needed for the build anyway.
    "$here/scripts/setup.sh" "$mingw_package"
    why=$(misfit "$from_archive")
    if [ -z "$why" ]; then
        mkdir -p "$(dirname "$prefix")"
        unpack=$(mktemp -d "$(dirname "$prefix")/.unpack-XXXXXX")
        trap 'rm -rf "$unpack"' EXIT
        tar -C "$unpack" -xJf "$from_archive"
        if [ -f "$unpack/$top_folder/.complete" ]; then
            rm -rf "$prefix"
            mv "$unpack/$top_folder" "$prefix"
            echo "Qt für Windows aus $from_archive ausgepackt." >&2
            echo "$prefix"
            exit 0
        fi
        why="es enthält kein fertiges Qt ($top_folder/.complete fehlt)"
    fi
    echo "Das Archiv $from_archive passt nicht zu diesem Rechner: $why." >&2
    [ $no_build -eq 1 ] && exit 1
    echo "Qt für Windows wird gebaut (etwa eine Stunde auf 2 Kernen)." >&2
fi

work="$cache/qt-$qt_version-src"
mkdir -p "$work"
cd "$work"

# The source package through a private sources list and lists folder: the machine's apt
# configuration stays as it is. The source comes from the archive that the host's own
# qt6-base-dev came from ("http://mirror/debian bookworm/main amd64 Packages").
if [ ! -d src/qtbase ]; then
    origin=$(apt-cache madison qt6-base-dev |
        awk -F' [|] ' -v v="$qt_package_version" '$2 == v && $3 ~ / Packages$/ { print $3; exit }')
    read -r uri suite_component _ <<<"$origin"
    if [ -z "${suite_component:-}" ]; then
        echo "Keine Paketquelle dieses Rechners bietet qt6-base-dev $qt_package_version an;" \
            "deren Quelltext wird für Qt für Windows gebraucht." >&2
        exit 1
    fi
    apt_dir="$work/apt"
    mkdir -p "$apt_dir/lists/partial"
    printf 'deb-src %s %s %s\n' "$uri" "${suite_component%%/*}" "${suite_component#*/}" >"$apt_dir/sources.list"
    apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
        -o "Dir::State::Lists=$apt_dir/lists" -o "APT::Get::Only-Source=true")
    apt-get "${apt_opts[@]}" update -qq
    mkdir -p dl && (cd dl && apt-get "${apt_opts[@]}" source -qq "qt6-base=$qt_package_version")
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
