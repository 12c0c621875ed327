# Sources of the home services area.
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/list/list_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/api_services_appointments.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/api_services_chat.cpp
)
