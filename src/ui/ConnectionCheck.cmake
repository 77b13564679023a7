# "Verbindung prüfen": the dialog that shows the check of a port.
target_sources(zarvik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ConnectionCheckDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/ConnectionCheckDialog.h
    ${CMAKE_CURRENT_LIST_DIR}/ConnectionCheckDialog.ui
)
