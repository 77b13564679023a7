#!/usr/bin/env bash
# Builds the Debian package zarvik-config_<version>_<arch>.deb into the repository's top
# folder, from an optimised build of its own (preset package, build/package). Installs what
# the build needs when it is missing. Install the result with: sudo apt-get install ./zarvik-config_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-shlibdeps (dpkg-dev) and file name the libraries the programs need.
scripts/setup.sh dpkg-dev file

# Debian's own compiler and linker flags with all hardening: stack protector, fortified
# C library calls, relocations read-only and bound at start.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --preset package \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@" >/dev/null
cmake --build --preset package
rm -f zarvik-config_*.deb
cp build/package/zarvik-config_*.deb .
ls -l zarvik-config_*.deb
