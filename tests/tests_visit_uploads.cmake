# Tests of the visit uploads area.
notewise_add_test(test_visit_uploads SOURCES test_visit_uploads.cpp LIBRARIES notewise_home_services_support)
# The long upload goes to the stand-in as a process of its own.
target_compile_definitions(test_visit_uploads PRIVATE NOTEWISE_STAND_IN_EXE="$<TARGET_FILE:notewise-stand-in>")
add_dependencies(test_visit_uploads notewise-stand-in)
