# "Anlage prüfen": the site check window and its picture view.
target_sources(zarvik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SiteCheckWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/SiteCheckWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/SiteCheckWindow_devices.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SiteLevels.cpp ${CMAKE_CURRENT_LIST_DIR}/SiteLevels.h
    ${CMAKE_CURRENT_LIST_DIR}/SiteCheckWindow.ui
    ${CMAKE_CURRENT_LIST_DIR}/SitePictureView.cpp ${CMAKE_CURRENT_LIST_DIR}/SitePictureView.h
)
target_link_libraries(zarvik_ui PUBLIC zarvik_picture)
