# Sources of the help pages and the embedded web pages.
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/json_data.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/help/about_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/help/back_top_bar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/web_view/custom_sample_web_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/web_view/custom_web_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/web_view/web_page_screen.cpp
)
