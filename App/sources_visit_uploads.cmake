# Sources of the visit uploads area: the save-and-upload controller, the upload jobs and the question asked
# before a visit with unsaved work is left.
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/home_screen_pc/pc_appointment_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/upload_workers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/confirm_go_back.cpp
)
