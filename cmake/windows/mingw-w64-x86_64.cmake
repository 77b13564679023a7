# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads) on Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZARVIK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZARVIK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZARVIK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZARVIK_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW sysroot and from the cross-built Qt only; the
# build machine's tools (moc, uic, rcc) come from the host Qt through QT_HOST_PATH.
set(CMAKE_FIND_ROOT_PATH /usr/${ZARVIK_MINGW_TRIPLE})
if(DEFINED ENV{ZARVIK_QT_WIN_PREFIX})
    list(APPEND CMAKE_FIND_ROOT_PATH $ENV{ZARVIK_QT_WIN_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Tests of the cross build run under Wine.
find_program(ZARVIK_WINE NAMES wine wine64)
if(ZARVIK_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ZARVIK_WINE})
endif()
