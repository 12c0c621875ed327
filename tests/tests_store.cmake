# Tests of the store area.
notewise_add_test(test_box_store SOURCES test_box_store.cpp)
notewise_add_test(test_hive_services SOURCES test_hive_services.cpp support/store_memory_secure_store.cpp)
notewise_add_test(test_pending_upload_queue SOURCES test_pending_upload_queue.cpp)
notewise_add_test(test_secure_store SOURCES test_secure_store.cpp)

# The frame reader under libFuzzer, built with clang beside the main compiler; left out when clang or its
# fuzzing runtime is missing. The ctest entry runs it for a bounded time on the seed files.
find_program(NOTEWISE_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
if(NOTEWISE_CLANGXX AND NOT DEFINED NOTEWISE_LIBFUZZER_WORKS)
    set(probe ${CMAKE_CURRENT_BINARY_DIR}/libfuzzer_probe.cpp)
    file(WRITE ${probe} "extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n")
    execute_process(COMMAND ${NOTEWISE_CLANGXX} -fsanitize=fuzzer,address ${probe} -o ${CMAKE_CURRENT_BINARY_DIR}/libfuzzer_probe
                    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
    if(probe_result EQUAL 0)
        set(NOTEWISE_LIBFUZZER_WORKS ON CACHE INTERNAL "clang can link libFuzzer")
    else()
        set(NOTEWISE_LIBFUZZER_WORKS OFF CACHE INTERNAL "clang can link libFuzzer")
    endif()
endif()
if(NOTEWISE_LIBFUZZER_WORKS)
    set(fuzzer ${CMAKE_CURRENT_BINARY_DIR}/fuzzers/fuzz_box_frames)
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fuzzers)
    set(fuzzer_sources ${CMAKE_CURRENT_SOURCE_DIR}/test_store_frame_fuzzer.cpp ${PROJECT_SOURCE_DIR}/App/Services/box_frame.cpp)
    add_custom_command(OUTPUT ${fuzzer}
        COMMAND ${NOTEWISE_CLANGXX} -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
                -I${PROJECT_SOURCE_DIR}/App ${fuzzer_sources} -lz -o ${fuzzer}
        DEPENDS ${fuzzer_sources} ${PROJECT_SOURCE_DIR}/App/Services/box_frame.h
        COMMENT "Building the box-file frame fuzzer with clang"
        VERBATIM)
    add_custom_target(fuzz_box_frames ALL DEPENDS ${fuzzer})
    set(fuzz_work ${CMAKE_CURRENT_BINARY_DIR}/fuzz_box_frames_work)
    file(MAKE_DIRECTORY ${fuzz_work}/corpus)
    # New inputs go to the work folder; the seeds in the source tree are only read.
    add_test(NAME fuzz_box_frames
        COMMAND ${fuzzer} -max_total_time=30 -max_len=65536 -malloc_limit_mb=16 -timeout=10
                -artifact_prefix=${fuzz_work}/ ${fuzz_work}/corpus ${CMAKE_CURRENT_SOURCE_DIR}/support/store_fuzz_seeds)
    set_tests_properties(fuzz_box_frames PROPERTIES TIMEOUT 120)
endif()
