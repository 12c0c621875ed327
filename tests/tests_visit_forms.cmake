# Tests of the patient forms beside a recording and the add-patient page.
notewise_add_test(test_visit_forms SOURCES test_visit_forms.cpp LIBRARIES notewise_home_screens_support)
