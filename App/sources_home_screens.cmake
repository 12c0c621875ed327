# Sources of the home screens area.
qt_add_resources(NOTEWISE_HOME_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/assets/home/home.qrc)
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/home_screen_pc/appointment_card_actions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/home_screen_pc/between_list_and_record_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/home_screen_pc/card_action_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/home_screen_pc/chat_open_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/home_screen_pc/home_screen_pc_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/home_screen_pc/home_screen_scope.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/home_screen_pc/pc_start_visit_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/app_bar/account_actions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/app_bar/app_bar_bloc.h
    ${CMAKE_CURRENT_LIST_DIR}/Utils/app_bar/custom_app_bar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/app_bar/my_blinking_button.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/app_bar/notifications_poller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/app_bar/notifications_widget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/home/appointment_card.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/home/home_screen_pc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/home/pc_existing_list_part.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/home/work_pane_placeholder.cpp
    ${NOTEWISE_HOME_RESOURCES}
)
