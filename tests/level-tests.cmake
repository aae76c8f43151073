# Included by tests/CMakeLists.txt, in its scope: the tests of each build of the library at its level.

# Each build of libstrkit.so, loaded on purpose (at-level.sh), through the unit tables with the
# page-edge tests, the level's own blocks (which load no library), the program's buffers against an
# inaccessible page, the heap strings (which the valgrind workflow runs under memcheck) and the
# neighbouring writer (ThreadSanitizer, helgrind and
# DRD): Library.Levels.<level>.<program>. A level that the CPU lacks is skipped, saying so.
# Each program so run, as NAME:PROGRAM:LABEL, PROGRAM the target strkit_PROGRAM and LABEL one more
# label, or none.
set(level_tests edge_buffers:edge_buffers_shared: heap_strings:heap_strings:valgrind
    neighbour_writer:neighbour_writer:threads)
if(STRKIT_HAVE_GTEST)
    add_executable(strkit_mystr_shared_test mystr_test.cpp)
    target_link_libraries(strkit_mystr_shared_test PRIVATE strkit_test_support strkit)
    target_include_directories(strkit_mystr_shared_test PRIVATE "${PROJECT_SOURCE_DIR}/string/internal") # buffers.h
    # Linked with the library, for a level's tables (run by at-level.sh): the check of the build
    # loaded, and a skip status.
    target_compile_definitions(strkit_mystr_shared_test PRIVATE STRKIT_LEVEL_TABLES)
    list(APPEND level_tests unit_tables:mystr_shared_test:)
endif()
# The builds so run, each as NAME:LEVEL:LIBRARY:BLOCKS, LEVEL the one the loader takes it at and
# BLOCKS its blocks test; and the x86-64-v4 code through SIMDe as x86-64-v4.portable, at x86-64-v3
# from a folder of its own (LD_LIBRARY_PATH, searched before the programs' RUNPATH).
set(level_builds)
foreach(level IN LISTS STRKIT_LEVELS)
    strkit_library_target(${level} library)
    list(APPEND level_builds "${level}:${level}:${library}:strkit_blocks_${level}_test")
endforeach()
if(STRKIT_PORTABLE_V4)
    list(APPEND level_builds "x86-64-v4.portable:x86-64-v3:strkit_x86-64-v4_portable:strkit_blocks_x86-64-v4_portable_test")
endif()
foreach(build IN LISTS level_builds)
    string(REPLACE ":" ";" build "${build}")
    list(GET build 0 name)
    list(GET build 1 level)
    list(GET build 2 library)
    list(GET build 3 blocks)
    strkit_at_level(${level} at_level)
    set(environment)
    if(name MATCHES "[.]portable$")
        set(environment "LD_LIBRARY_PATH=${STRKIT_PORTABLE_V4_LIBRARY_DIR}")
    endif()
    set(tests)
    foreach(record IN LISTS level_tests)
        string(REPLACE ":" ";" record "${record}:")
        list(GET record 0 test_name)
        list(GET record 1 program)
        list(GET record 2 label)
        set(test Library.Levels.${name}.${test_name})
        add_test(NAME ${test}
            COMMAND ${at_level} $<TARGET_FILE:${library}>
                    $<TARGET_FILE:strkit_${program}>)
        strkit_label_tests(${test} LABELS ${label})
        list(APPEND tests ${test})
    endforeach()
    if(STRKIT_HAVE_GTEST) # the unit tables' LongStrings map gigabytes, as above
        set_tests_properties(Library.Levels.${name}.unit_tables PROPERTIES RESOURCE_LOCK strkit_gigabytes TIMEOUT 600)
        # The level's own blocks, as the stand-ins run them above.
        set(test Library.Levels.${name}.blocks)
        add_test(NAME ${test}
            COMMAND ${at_level} $<TARGET_FILE:${library}>
                    $<TARGET_FILE:${blocks}>)
        strkit_label_tests(${test})
        list(APPEND tests ${test})
        # The callers' programs, which the natively built levels face as the loader chooses, with the
        # portable build (edge_buffers: str1 against an inaccessible page).
        if(name MATCHES "[.]portable$")
            set(test Library.Levels.${name}.callers)
            add_test(NAME ${test}
                COMMAND ${at_level} $<TARGET_FILE:${library}>
                        $<TARGET_FILE:strkit_callers_test>)
            strkit_label_tests(${test})
            list(APPEND tests ${test})
        endif()
    endif()
    set_tests_properties(${tests} PROPERTIES SKIP_RETURN_CODE 77 ENVIRONMENT "${environment}")
endforeach()
