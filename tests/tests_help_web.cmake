# Tests of the help pages and the embedded web pages.
notewise_add_test(test_help_pages SOURCES test_help_pages.cpp)
find_package(Qt6 6.4 REQUIRED COMPONENTS WebEngineWidgets)
notewise_add_test(test_web_views SOURCES test_web_views.cpp TIMEOUT 300
                  LIBRARIES notewise_protocol_support Qt6::WebEngineWidgets)
