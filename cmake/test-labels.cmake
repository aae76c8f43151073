# The labels by which the workflows choose tests: a test's area, the first part of its name in
# lower case (Library.Levels.baseline.unit_tables: library), the labels it is given besides, and
# the operations it tests: the unit whose record names its suite (SUITES, units.cmake), or every
# unit for a test of the whole library. So `ctest -L mystrcpy` runs what a change of the copy needs.

# The tests of every operation at once: the levels' tables, the callers' programs, the ABI, the ELF
# tables, the linker's and the loader's tests, the fuzzer, and strdemo's dialogue.
set(STRKIT_EVERY_OPERATION_TESTS "^(Library[.](Levels|Callers|Abi|Linking|Loading|HeaderFromC)|Elf|Fuzz[.]operations|Strdemo)([.]|$)")

# strkit_operation_matches(UNIT OUT): OUT is the regular expression of the names of UNIT's tests.
function(strkit_operation_matches unit out)
    list(JOIN STRKIT_UNIT_${unit}_SUITES "|" suites)
    set(${out} "${STRKIT_EVERY_OPERATION_TESTS}|^[A-Z][a-z]*[.](${suites})[.]" PARENT_SCOPE)
endfunction()

# strkit_test_labels(NAME OUT [LABEL...]): OUT is the labels of the test NAME, or of the tests
# whose names start with NAME (whose suites' operations strkit_operation_labels_script adds).
function(strkit_test_labels name out)
    string(REGEX REPLACE "[.].*" "" area "${name}")
    string(TOLOWER "${area}" area)
    set(labels ${area} ${ARGN})
    foreach(unit IN LISTS STRKIT_UNITS STRKIT_TRACED_FORMS)
        strkit_operation_matches(${unit} matches)
        if(name MATCHES "${matches}")
            list(APPEND labels ${unit})
        endif()
    endforeach()
    set(${out} ${labels} PARENT_SCOPE)
endfunction()

# strkit_operation_labels_script(TEST_VAR LABELS_VAR OUT): OUT is CMake code for a test script
# that appends to the list LABELS_VAR the operations of the test named in TEST_VAR.
function(strkit_operation_labels_script test labels out)
    set(code)
    foreach(unit IN LISTS STRKIT_UNITS STRKIT_TRACED_FORMS)
        strkit_operation_matches(${unit} matches)
        string(APPEND code "    if(${test} MATCHES \"${matches}\")\n        list(APPEND ${labels} ${unit})\n    endif()\n")
    endforeach()
    set(${out} "${code}" PARENT_SCOPE)
endfunction()

# strkit_label_tests(TEST... [LABELS LABEL...]): labels each TEST.
function(strkit_label_tests)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "LABELS")
    foreach(test IN LISTS arg_UNPARSED_ARGUMENTS)
        strkit_test_labels(${test} labels ${arg_LABELS})
        set_tests_properties(${test} PROPERTIES LABELS "${labels}")
    endforeach()
endfunction()
