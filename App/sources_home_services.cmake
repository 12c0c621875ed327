# Sources of the home_services area; listed here while the area is built, folded into CMakeLists.txt afterwards.
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/list/list_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/api_services_appointments.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/api_services_chat.cpp
)
