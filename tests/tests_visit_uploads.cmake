# Tests of the visit uploads area.
notewise_add_test(test_visit_uploads SOURCES test_visit_uploads.cpp LIBRARIES notewise_home_services_support)
