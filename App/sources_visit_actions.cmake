# Sources of the visit actions area: creating appointments and registering new recordings.
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Services/api_services_visits.cpp
)
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/create_appointment/create_appointment_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/appointment_creation/appointment_creation_screen.cpp
)
