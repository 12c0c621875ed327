# Sources of the signin screens area.
qt_add_resources(NOTEWISE_SIGNIN_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/assets/signin/signin.qrc)
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/app_lock/passcode_lock_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/forgot_password/forgot_password_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/login/login_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/local_auth_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/app_lock/app_lock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/app_lock/passcode_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/forgot_password/forgot_password_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/landing/landing_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/landing/login_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/splash/app_logo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/splash/splash_screen.cpp
    ${NOTEWISE_SIGNIN_RESOURCES}
)
