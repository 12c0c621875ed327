# Tests of the home_services area.
add_library(notewise_home_services_support STATIC support/home_services_fixture.cpp support/store_memory_secure_store.cpp)
target_link_libraries(notewise_home_services_support PUBLIC notewise_protocol_support PRIVATE notewise_warnings)
target_precompile_headers(notewise_home_services_support REUSE_FROM notewise_pch)

notewise_add_test(test_home_services_actions SOURCES test_home_services_actions.cpp
                  LIBRARIES notewise_home_services_support)
notewise_add_test(test_home_services_list SOURCES test_home_services_list.cpp LIBRARIES notewise_home_services_support)
notewise_add_test(test_home_services_controllers SOURCES test_home_services_controllers.cpp
                  LIBRARIES notewise_home_services_support)
