# Tests of the privacy, password, scribe and weekly availability tabs.
add_library(notewise_settings_b_support STATIC
    support/settings_b_fixture.cpp
    support/store_memory_secure_store.cpp)
target_link_libraries(notewise_settings_b_support PUBLIC notewise_protocol_support PRIVATE notewise_warnings)
target_precompile_headers(notewise_settings_b_support REUSE_FROM notewise_pch)

notewise_add_test(test_settings_b SOURCES test_settings_b.cpp LIBRARIES notewise_settings_b_support)
