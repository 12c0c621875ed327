# Sources of the signin services area.
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/otp/otp_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/api_services_account.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/api_services_lists.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/api_services_profile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/basic_data_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/debouncer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/offline_upload_run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/network_connection_checker.cpp
)
