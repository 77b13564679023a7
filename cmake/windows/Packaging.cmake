# The Windows installer (NSIS) and the zip of the same files, made by CPack on Debian:
#   scripts/windows.sh
set(CPACK_PACKAGE_NAME zarvik-config)
set(CPACK_PACKAGE_VENDOR "${ZARVIK_MAKER_COMPANY}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "zarvik-config")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "zarvik-config")
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_PACKAGE_NAME "zarvik-config")
set(CPACK_NSIS_DISPLAY_NAME "zarvik-config ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(ZARVIK_NSIS_ICON "${PROJECT_SOURCE_DIR}/resources/windows/zarvik-config.ico")
# Our own German template (the installer's pages, the start menu, the .rt1 file type).
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/windows)
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/windows)
# zarvik-config-<version>-win64-setup.exe and zarvik-config-<version>-win64.zip
configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/CPackOptions.cmake.in
               ${CMAKE_BINARY_DIR}/CPackOptions.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackOptions.cmake)
set(CPACK_GENERATOR NSIS ZIP)
include(CPack)
