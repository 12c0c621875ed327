# Sources of the sign-up and onboarding area.
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/sign_up/scribe_choosing_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/sign_up/sign_up_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Models/create_account_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Models/scribe_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/api_services_signup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/country_list.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/flow_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/modal_sheet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/network_image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/tick_source.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/pc_sign_up/onboarding_widgets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/pc_sign_up/pc_ehr_information_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/pc_sign_up/pc_scribe_choosing_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/pc_sign_up/pc_scribe_details_getting_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/pc_sign_up/pc_sign_up_complete_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/pc_sign_up/pc_signup_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/sign_up/sign_up_screen_new.cpp
)
