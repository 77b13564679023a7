# The environment in which the Windows build runs under Wine; sourced by the scripts here.
#   WINEPREFIX          default: wineprefix in the build folder (ZARVIK_WIN_BUILD)
#   ZARVIK_QT_WIN_PREFIX the cross-built Qt (scripts/windows-qt.sh)
: "${ZARVIK_QT_WIN_PREFIX:=${XDG_CACHE_HOME:-$HOME/.cache}/zarvik-config/qt-$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/+.*//')-mingw64}"
: "${WINEPREFIX:=${ZARVIK_WIN_BUILD:-$PWD}/wineprefix}"
export WINEPREFIX ZARVIK_QT_WIN_PREFIX
export WINEDEBUG=${WINEDEBUG:--all}
# Qt's libraries, then the compiler's run-time libraries (libstdc++, libgcc, winpthread).
mingw_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
mingw_threads=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
export WINEPATH="Z:$ZARVIK_QT_WIN_PREFIX/bin;Z:$mingw_runtime;Z:$mingw_threads"
# Made once, by the first of the suites that start side by side.
if [ ! -f "$WINEPREFIX/.zarvik-ready" ]; then
    (
        flock 9
        if [ ! -f "$WINEPREFIX/.zarvik-ready" ]; then
            "$(dirname "${BASH_SOURCE[0]}")/prepare-prefix.sh" </dev/null >/dev/null 2>&1 &&
                touch "$WINEPREFIX/.zarvik-ready"
        fi
    ) 9>"$WINEPREFIX.lock"
fi
# The prefix's server, started apart from the caller's output: one that wine starts itself
# inherits the test's output and holds it open for seconds after the test has ended, and
# CTest waits for that.
wineserver -p30 </dev/null >/dev/null 2>&1
