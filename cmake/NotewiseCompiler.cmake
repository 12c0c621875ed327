# Compiler cache and warnings shared by every target.
find_program(NOTEWISE_CCACHE ccache)
if(NOTEWISE_CCACHE)
    # Precompiled headers only hit the cache with these sloppiness settings; the base directory makes
    # paths relative to the checkout, and leaving the working folder out of the hash lets a clone in
    # another folder reuse the cache (its debug information then names the folder that filled it).
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
        "CCACHE_NOHASHDIR=1"
        ${NOTEWISE_CCACHE})
endif()

add_library(notewise_warnings INTERFACE)
target_compile_options(notewise_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(DEFINED ENV{CI})
    target_compile_options(notewise_warnings INTERFACE -Werror)
endif()
