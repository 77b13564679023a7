# The Debian package that CPack makes of what cmake/Install.cmake installs:
#   scripts/package.sh   (the package preset's `package` target underneath)

set(ZARVIK_PACKAGE_MAINTAINER "Zarvik Maintainers <maintainers@example.org>"
    CACHE STRING "Debian package: maintainer, \"Name <address>\"")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarvik-config)
set(CPACK_PACKAGE_VENDOR "${ZARVIK_MAKER_COMPANY}")
set(CPACK_PACKAGE_CONTACT "${ZARVIK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # zarvik-config_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZARVIK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from dpkg-shlibdeps. The window is laid out for Arial's metrics, which
# Liberation Sans has; without it texts are cut off, so it is a dependency. Qt's German
# texts are one too: without them the file dialogs and the questions before replacing a
# file or programming another device ("Yes"/"No") speak English in a German program, also
# where recommended packages are left out (apt --no-install-recommends, most images). The
# package needs nothing else and takes about 13 MB.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n")
# The summary line is the project's description; this is the extended part.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "zarvik-config reads the 128-byte configuration of a Zarvik radio relay
transceiver over a serial line, shows it in one window for editing, programs
it back byte by byte with an echo check, and keeps it in .rt1 files that open
by double-click. zarvikctl does the same from the command line, also for
several devices at once.
.
Deutsch: Konfiguration von Zarvik-Funkrelais über die serielle Schnittstelle.")
include(CPack)
