target_sources(zarvik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Thelpform.cpp ${CMAKE_CURRENT_LIST_DIR}/Thelpform.h
)
