# What the Windows installer and the zip hold, all in bin/: the two programs, the Qt and
# compiler run-time libraries they load, the platform, style and icon plugins, and Qt's
# German texts for its own dialogs.

install(TARGETS zarvik-config zarvikctl RUNTIME DESTINATION bin)

# Qt's libraries and plugins, from the Qt these programs were built against.
get_target_property(zarvik_qtcore_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT zarvik_qtcore_dll)
    get_target_property(zarvik_qtcore_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(zarvik_qt_bin ${zarvik_qtcore_dll} DIRECTORY)
get_filename_component(zarvik_qt_prefix ${zarvik_qt_bin} DIRECTORY)
install(FILES ${zarvik_qt_bin}/Qt6Core.dll ${zarvik_qt_bin}/Qt6Gui.dll
              ${zarvik_qt_bin}/Qt6Widgets.dll
        DESTINATION bin)
install(FILES ${zarvik_qt_prefix}/plugins/platforms/qwindows.dll DESTINATION bin/platforms)
install(FILES ${zarvik_qt_prefix}/plugins/styles/qwindowsvistastyle.dll DESTINATION bin/styles)
install(FILES ${zarvik_qt_prefix}/plugins/imageformats/qico.dll DESTINATION bin/imageformats)

# The compiler's run-time libraries, wherever this compiler keeps them.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE zarvik_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT EXISTS "${zarvik_dll}")
        message(FATAL_ERROR "The compiler does not know where ${dll} is")
    endif()
    install(FILES ${zarvik_dll} DESTINATION bin)
endforeach()

# Qt's own dialogs in German: the translation of the build machine's Qt, the same version.
find_file(ZARVIK_QTBASE_DE qtbase_de.qm
          PATHS /usr/share/qt6/translations ${zarvik_qt_prefix}/translations
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(ZARVIK_QTBASE_DE)
    install(FILES ${ZARVIK_QTBASE_DE} DESTINATION bin/translations)
else()
    message(WARNING "qtbase_de.qm not found (Debian: qt6-translations-l10n): Qt's dialogs "
                    "will speak English")
endif()
