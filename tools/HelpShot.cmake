qt_add_executable(zarvik-helpshot ${CMAKE_CURRENT_LIST_DIR}/helpshot.cpp)
target_link_libraries(zarvik-helpshot PRIVATE zarvik_ui)
