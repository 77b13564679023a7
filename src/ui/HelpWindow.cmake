# The help window: form, code, help text and icon.
target_sources(zarvik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Thelpform.cpp ${CMAKE_CURRENT_LIST_DIR}/Thelpform.h
    ${CMAKE_CURRENT_LIST_DIR}/Thelpform.ui
)
qt_add_resources(zarvik_ui zarvik_help
    PREFIX /help
    BASE ${PROJECT_SOURCE_DIR}/resources
    FILES
        ${PROJECT_SOURCE_DIR}/resources/helptext.txt
        ${PROJECT_SOURCE_DIR}/resources/help-icon.png
)
