# zarvik-siteshot: the "Anlage prüfen" window with given files, saved to PNG.
qt_add_executable(zarvik-siteshot ${CMAKE_CURRENT_LIST_DIR}/siteshot.cpp)
target_link_libraries(zarvik-siteshot PRIVATE zarvik_ui)
set_property(TARGET zarvik-siteshot PROPERTY AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/src/ui)
