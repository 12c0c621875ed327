# Sources of the settings page: its tab row, the profile form, preferences and the pending uploads.
qt_add_resources(NOTEWISE_SETTINGS_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/assets/settings/settings.qrc)
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/settings/preference_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/settings/profile_rules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/settings/pending_upload_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/settings/preference_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/settings/profile_form.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/settings/setting_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/settings/setting_tabs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/settings/settings_widgets.cpp
    ${NOTEWISE_SETTINGS_RESOURCES}
)
