# Tests of the settings page: its tabs, the profile form and preferences.
add_library(notewise_settings_support STATIC support/settings_fixture.cpp support/store_memory_secure_store.cpp)
target_link_libraries(notewise_settings_support PUBLIC notewise_protocol_support PRIVATE notewise_warnings)
target_precompile_headers(notewise_settings_support REUSE_FROM notewise_pch)

notewise_add_test(test_settings SOURCES test_settings.cpp LIBRARIES notewise_settings_support)
