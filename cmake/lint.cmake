# Static checks as tests, in the lint preset, which also runs clang-tidy on every file it compiles.
option(STRKIT_LINT "Add cppcheck and clang-format's check of the layout as tests" OFF)
if(NOT STRKIT_LINT)
    return()
endif()

find_program(CPPCHECK cppcheck REQUIRED)
find_program(CLANG_FORMAT clang-format REQUIRED)
set(sources)
foreach(dir string threads common tests bench)
    foreach(extension c cpp h)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.${extension}")
        list(APPEND sources ${found})
    endforeach()
endforeach()

add_test(NAME Lint.cppcheck
    COMMAND "${CPPCHECK}" --project=${PROJECT_BINARY_DIR}/compile_commands.json -i${PROJECT_BINARY_DIR}
            --library=googletest --enable=warning,performance,portability --inline-suppr
            --suppress=missingIncludeSystem --error-exitcode=1 --quiet)
add_test(NAME Lint.format COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${sources})
strkit_label_tests(Lint.cppcheck Lint.format)
