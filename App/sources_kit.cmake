# Sources of the kit area.
qt_add_resources(NOTEWISE_KIT_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/assets/kit.qrc)
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/theme/details_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/theme/theme_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/device_info_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/file_picker_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/storage_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/animations/list_view_animations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/app_designs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/app_style.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/app_validators.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/check_box_selector.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/confirm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/context_extension.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/loader_spinner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/country_drop_down_widget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/custom_cursor_animator_widget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/date_extensions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/decorated_text_field.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/expiry_timer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/form_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/gradient_button.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/kit_icons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/otp_verify.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/overlay_user_messages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/paint/custom_tooltip_container.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/particle_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/pc_widgets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/pop_up_menu_widget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/sign_up_pc_field.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/spinning_icon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/text_extensions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/theme_datas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/theme_follower.cpp
    ${NOTEWISE_KIT_RESOURCES}
)
