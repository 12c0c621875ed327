# Tests of the store area.
notewise_add_test(test_box_store SOURCES test_box_store.cpp)
notewise_add_test(test_hive_services SOURCES test_hive_services.cpp support/store_memory_secure_store.cpp)
notewise_add_test(test_pending_upload_queue SOURCES test_pending_upload_queue.cpp)
notewise_add_test(test_recordings_folder SOURCES test_recordings_folder.cpp)
notewise_add_test(test_secure_store SOURCES test_secure_store.cpp)

# The box reader and the stored records under libFuzzer, built with clang beside the main compiler; left out
# when clang or its fuzzing runtime is missing. Each ctest entry runs its target for a bounded time on its seed
# files; together they stay within about a minute.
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

# notewise_add_fuzzer(name SECONDS s SEEDS folder SOURCES ... [QT]): App sources are named from App/; QT builds
# against Qt Core (position-independent, as Qt requires) and links it.
function(notewise_add_fuzzer name)
    cmake_parse_arguments(ARG "QT" "SECONDS;SEEDS;MALLOC_LIMIT_MB" "SOURCES" ${ARGN})
    if(NOT ARG_MALLOC_LIMIT_MB)
        set(ARG_MALLOC_LIMIT_MB 16)
    endif()
    set(fuzzer ${CMAKE_CURRENT_BINARY_DIR}/fuzzers/${name})
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fuzzers)
    set(sources)
    foreach(source IN LISTS ARG_SOURCES)
        if(source MATCHES "^App/")
            list(APPEND sources ${PROJECT_SOURCE_DIR}/${source})
        else()
            list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${source})
        endif()
    endforeach()
    set(qt_flags)
    if(ARG_QT)
        set(qt_flags -fPIC "-I$<JOIN:$<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>,$<SEMICOLON>-I>"
                     $<TARGET_LINKER_FILE:Qt6::Core>)
    endif()
    file(GLOB_RECURSE headers ${PROJECT_SOURCE_DIR}/App/Models/*.h ${PROJECT_SOURCE_DIR}/App/Services/box_*.h
                                ${PROJECT_SOURCE_DIR}/App/Utils/logging.h)
    add_custom_command(OUTPUT ${fuzzer}
        COMMAND ${NOTEWISE_CLANGXX} -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize=vptr
                -fno-sanitize-recover=all -I${PROJECT_SOURCE_DIR}/App ${sources} ${qt_flags} -lz -o ${fuzzer}
        DEPENDS ${sources} ${headers}
        COMMENT "Building the ${name} fuzzer with clang"
        COMMAND_EXPAND_LISTS
        VERBATIM)
    add_custom_target(${name} ALL DEPENDS ${fuzzer})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_work)
    file(MAKE_DIRECTORY ${work}/corpus)
    # New inputs go to the work folder; the seeds in the source tree are only read.
    add_test(NAME ${name}
        COMMAND ${fuzzer} -max_total_time=${ARG_SECONDS} -max_len=65536 -malloc_limit_mb=${ARG_MALLOC_LIMIT_MB}
                -timeout=10 -artifact_prefix=${work}/ ${work}/corpus ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SEEDS})
    set_tests_properties(${name} PROPERTIES TIMEOUT 120)
endfunction()

if(NOTEWISE_LIBFUZZER_WORKS)
    notewise_add_fuzzer(fuzz_box_frames SECONDS 20 SEEDS support/store_fuzz_seeds
        SOURCES test_store_frame_fuzzer.cpp App/Services/box_frame.cpp)
    notewise_add_fuzzer(fuzz_box_folder QT SECONDS 20 SEEDS support/store_box_fuzz_seeds MALLOC_LIMIT_MB 64
        SOURCES test_store_box_fuzzer.cpp App/Services/box_file.cpp App/Services/box_frame.cpp App/Utils/logging.cpp)
    notewise_add_fuzzer(fuzz_stored_records QT SECONDS 20 SEEDS support/store_records_fuzz_seeds MALLOC_LIMIT_MB 64
        SOURCES test_store_records_fuzzer.cpp App/Models/appointment_details.cpp App/Models/json_read.cpp
                App/Models/ordered_json.cpp App/Models/user_info.cpp)
endif()
