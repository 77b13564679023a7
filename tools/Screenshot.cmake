# zarvik-screenshot: the main window as the program builds it, saved to PNG.
qt_add_executable(zarvik-screenshot ${CMAKE_CURRENT_LIST_DIR}/screenshot.cpp)
target_link_libraries(zarvik-screenshot PRIVATE zarvik_ui)
