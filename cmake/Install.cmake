# Every install rule: the two programs, their desktop entry and icons, the .rt1 MIME type,
# zarvikctl's bash completion and JSON schema, the manual pages, the copyright and changelog
# files. cmake/Packaging.cmake makes the Debian package of it.

install(TARGETS zarvik-config zarvikctl
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    BUNDLE DESTINATION .
)
install(FILES ${PROJECT_SOURCE_DIR}/resources/zarvik-config.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/zarvik-config.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/resources/zarvik-config-256.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME zarvik-config.png)
install(FILES ${PROJECT_SOURCE_DIR}/resources/zarvik-config-32.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME zarvik-config.png)

# What software centres (GNOME Software, Discover) list: AppStream's description of the
# program, with its version and the maker's web address. The screenshots are docs/'s, as
# published on that site.
string(TIMESTAMP ZARVIK_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${PROJECT_SOURCE_DIR}/resources/zarvik-config.metainfo.xml.in
    ${CMAKE_CURRENT_BINARY_DIR}/packaging/io.github.zarvik_config.zarvik_config.metainfo.xml @ONLY)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/packaging/io.github.zarvik_config.zarvik_config.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# zarvikctl's completion for bash, where bash-completion looks for it by the command's name
# (Windows has no bash to complete for: cmake/windows/Install.cmake installs none).
install(FILES ${PROJECT_SOURCE_DIR}/resources/zarvikctl.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zarvikctl)
# The keys and types of zarvikctl --json.
install(FILES ${PROJECT_SOURCE_DIR}/docs/zarvikctl-json.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
    zarvik_gzip(${ZARVIK_MAN_DIR}/${page} ${page}.gz)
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
