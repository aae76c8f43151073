# The labels by which the workflows choose tests: a test's area, the first part of its name in
# lower case (Library.Levels.baseline.unit_tables: library), and the labels it is given besides.

# strkit_test_labels(NAME OUT [LABEL...]): OUT is the labels of the test NAME, or of the tests
# whose names start with NAME.
function(strkit_test_labels name out)
    string(REGEX REPLACE "[.].*" "" area "${name}")
    string(TOLOWER "${area}" area)
    set(${out} ${area} ${ARGN} PARENT_SCOPE)
endfunction()

# strkit_label_tests(TEST... [LABELS LABEL...]): labels each TEST.
function(strkit_label_tests)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "LABELS")
    foreach(test IN LISTS arg_UNPARSED_ARGUMENTS)
        strkit_test_labels(${test} labels ${arg_LABELS})
        set_tests_properties(${test} PROPERTIES LABELS "${labels}")
    endforeach()
endfunction()
