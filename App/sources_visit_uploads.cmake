# Sources of the visit uploads area: the save-and-upload controller and the upload jobs.
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/home_screen_pc/pc_appointment_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/upload_workers.cpp
)
