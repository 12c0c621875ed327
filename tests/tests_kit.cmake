# Tests of the kit area.
notewise_add_test(test_kit_context SOURCES test_kit_context.cpp)
notewise_add_test(test_kit_text SOURCES test_kit_text.cpp)
notewise_add_test(test_kit_services SOURCES test_kit_services.cpp)
notewise_add_test(test_kit_theme SOURCES test_kit_theme.cpp)
notewise_add_test(test_kit_widgets SOURCES test_kit_widgets.cpp)
notewise_add_test(test_theme_screens SOURCES test_theme_screens.cpp
                  LIBRARIES notewise_signin_screens_support notewise_home_screens_support)
