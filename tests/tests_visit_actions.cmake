# Tests of the visit actions area: creating appointments, registering recordings and the new-appointment form.
notewise_add_test(test_visit_actions SOURCES test_visit_actions.cpp LIBRARIES notewise_home_services_support)
notewise_add_test(test_visit_actions_form SOURCES test_visit_actions_form.cpp LIBRARIES notewise_home_screens_support)
