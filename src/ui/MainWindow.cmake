# The main window: form, start-up, display refresh, its parts, the "Protokoll" window and the
# program icon.
target_sources(zarvik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TForm1.cpp ${CMAKE_CURRENT_LIST_DIR}/TForm1.h
    ${CMAKE_CURRENT_LIST_DIR}/TForm1_showdata.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TForm1_exchange.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImageView.cpp ${CMAKE_CURRENT_LIST_DIR}/ImageView.h
    ${CMAKE_CURRENT_LIST_DIR}/ControlBindings.cpp ${CMAKE_CURRENT_LIST_DIR}/ControlBindings.h
    ${CMAKE_CURRENT_LIST_DIR}/NumberFieldEditor.cpp ${CMAKE_CURRENT_LIST_DIR}/NumberFieldEditor.h
    ${CMAKE_CURRENT_LIST_DIR}/PortMenu.cpp ${CMAKE_CURRENT_LIST_DIR}/PortMenu.h
    ${CMAKE_CURRENT_LIST_DIR}/TForm1_editing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TForm1_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileCommands.cpp ${CMAKE_CURRENT_LIST_DIR}/FileCommands.h
    ${CMAKE_CURRENT_LIST_DIR}/FileDialogs.cpp ${CMAKE_CURRENT_LIST_DIR}/FileDialogs.h
    $<IF:$<PLATFORM_ID:Windows>,${CMAKE_CURRENT_LIST_DIR}/FileDialogs_win.cpp,${CMAKE_CURRENT_LIST_DIR}/FileDialogs_posix.cpp>
    ${CMAKE_CURRENT_LIST_DIR}/TForm1.ui
    ${CMAKE_CURRENT_LIST_DIR}/EllipseShape.cpp ${CMAKE_CURRENT_LIST_DIR}/EllipseShape.h
    ${CMAKE_CURRENT_LIST_DIR}/Gauge.cpp ${CMAKE_CURRENT_LIST_DIR}/Gauge.h
    ${CMAKE_CURRENT_LIST_DIR}/ExchangeControls.cpp ${CMAKE_CURRENT_LIST_DIR}/ExchangeControls.h
    ${CMAKE_CURRENT_LIST_DIR}/StatusLine.cpp ${CMAKE_CURRENT_LIST_DIR}/StatusLine.h
    ${CMAKE_CURRENT_LIST_DIR}/TrafficLog.cpp ${CMAKE_CURRENT_LIST_DIR}/TrafficLog.h
    ${CMAKE_CURRENT_LIST_DIR}/TrafficRecorder.cpp ${CMAKE_CURRENT_LIST_DIR}/TrafficRecorder.h
    ${CMAKE_CURRENT_LIST_DIR}/TrafficWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/TrafficWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/TrafficWindow.ui
)
qt_add_resources(zarvik_ui zarvik_icons
    PREFIX /icons
    BASE ${PROJECT_SOURCE_DIR}/resources
    FILES
        ${PROJECT_SOURCE_DIR}/resources/zarvik-config-32.png
        ${PROJECT_SOURCE_DIR}/resources/zarvik-config-256.png
)
