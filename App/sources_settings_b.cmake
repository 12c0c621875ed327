# Sources of the privacy, password, scribe and weekly availability tabs of the settings.
qt_add_resources(NOTEWISE_SETTINGS_B_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/assets/settings_tabs/settings_tabs.qrc)
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/settings/hipaa_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/settings/schedule_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Models/schedule_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/api_services_schedule.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/schedule/schedule_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/settings/about_scribe_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/settings/privacy_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/settings/tab_parts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/settings/update_password.cpp
    ${NOTEWISE_SETTINGS_B_RESOURCES}
)
