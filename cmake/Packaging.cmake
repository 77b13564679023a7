# What an installation brings beyond the two programs (the .rt1 MIME type, the manual pages,
# the copyright and changelog files) and the Debian package that CPack makes of it:
#   scripts/package.sh   (a release build's `package` target underneath)

set(ZARVIK_PACKAGE_MAINTAINER "Zarvik Maintainers <maintainers@example.org>"
    CACHE STRING "Debian package: maintainer, \"Name <address>\"")

# .rt1 files open with the program: the MIME type here, its use in the desktop entry.
install(FILES ${PROJECT_SOURCE_DIR}/resources/zarvik-config.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# Manual pages and the changelog go out compressed, without a name or time stamp in the
# gzip header so that the same sources give the same package.
find_program(ZARVIK_GZIP gzip REQUIRED)
set(zarvik_compressed)
function(zarvik_gzip source target)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/packaging/${target})
    get_filename_component(plain ${out} NAME_WLE)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/packaging/${plain})
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
        COMMAND ${ZARVIK_GZIP} -9nf ${copy}
        DEPENDS ${source}
        VERBATIM)
    set(zarvik_compressed ${zarvik_compressed} ${out} PARENT_SCOPE)
endfunction()

foreach(page zarvik-config.1 zarvikctl.1)
    zarvik_gzip(${PROJECT_SOURCE_DIR}/docs/man/${page} ${page}.gz)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${page}.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# Upstream and package are one: a native package, whose changelog is changelog.gz.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in
    ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.source @ONLY)
zarvik_gzip(${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.source changelog.gz)
add_custom_target(zarvik_packaging_files ALL DEPENDS ${zarvik_compressed})

string(TIMESTAMP ZARVIK_COPYRIGHT_YEAR "%Y" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in
    ${CMAKE_CURRENT_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/packaging/copyright
    ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- the Debian package -----------------------------------------------------------------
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
# Liberation Sans has; without it texts are cut off, so it is a dependency. Without the
# Qt translations only Qt's own dialogs speak English: recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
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
