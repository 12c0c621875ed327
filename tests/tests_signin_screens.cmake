# Tests of the signin_screens area.
add_library(notewise_signin_screens_support STATIC support/signin_screens_fixture.cpp)
target_link_libraries(notewise_signin_screens_support PUBLIC notewise_signin_support PRIVATE notewise_warnings)
target_precompile_headers(notewise_signin_screens_support REUSE_FROM notewise_pch)

notewise_add_test(test_signin_screens_lock SOURCES test_signin_screens_lock.cpp
                  LIBRARIES notewise_signin_screens_support)
notewise_add_test(test_signin_screens_forms SOURCES test_signin_screens_forms.cpp
                  LIBRARIES notewise_signin_screens_support)
