# Tests of the sign-up and onboarding area.
notewise_add_test(test_signup_services SOURCES test_signup_services.cpp LIBRARIES notewise_signin_support)
notewise_add_test(test_signup_screens SOURCES test_signup_screens.cpp LIBRARIES notewise_signin_screens_support)
