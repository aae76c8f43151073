# The library's units, one record each, as the levels have theirs (levels.cmake): every list of
# units, and every table of what a unit defines and refers to, comes from here, and the files that
# name the units (the symbols file, the manual, the packages' descriptions, the consumer program)
# are checked against it (Lint.UnitRecords).
#
# strkit_unit(NAME SINCE VERSION IMPORTS SYMBOL... [TRACES UNIT] [SUITES SUITE...]
#             [COMPILE_OPTIONS OPTION...]):
# NAME is the unit, its source string/NAME.cpp and the function it defines, in mystr.h's order;
# SINCE the version that first shipped it; IMPORTS what its module refers to (the C library's
# functions, the program's str1 and str2); SUITES the test suites that test it (their cases carry
# the unit's name as a label, test-labels.cmake); COMPILE_OPTIONS options of its own. A traced form
# TRACES the unit it takes the place of in a program linked with the modules: it defines that
# unit's function, adds its marker, and is linked into programs only, never into libstrkit.so.
# STRKIT_UNIT_<NAME>_<FIELD> holds each field; STRKIT_UNITS lists the library's units,
# STRKIT_TRACED_FORMS the traced ones.
function(strkit_unit name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "SINCE;TRACES" "IMPORTS;SUITES;COMPILE_OPTIONS")
    if(NOT arg_SINCE OR NOT arg_IMPORTS OR NOT arg_SUITES OR arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "strkit: the record of ${name} needs SINCE, IMPORTS and SUITES, and nothing "
            "else but TRACES and COMPILE_OPTIONS")
    endif()
    foreach(field SINCE TRACES IMPORTS SUITES COMPILE_OPTIONS)
        set(STRKIT_UNIT_${name}_${field} "${arg_${field}}" PARENT_SCOPE)
    endforeach()
    if(arg_TRACES)
        set(STRKIT_TRACED_FORMS ${STRKIT_TRACED_FORMS} ${name} PARENT_SCOPE)
    else()
        set(STRKIT_UNITS ${STRKIT_UNITS} ${name} PARENT_SCOPE)
    endif()
endfunction()
set(STRKIT_UNITS)
set(STRKIT_TRACED_FORMS)

# gcc would pair the reversals' word stores into vector stores fed through general-to-vector
# register moves, which take longer than the plain stores.
set(reversal_options $<$<CXX_COMPILER_ID:GNU>:-fno-tree-slp-vectorize>)
strkit_unit(mystrlen SINCE 1.0.0 IMPORTS printf SUITES Mystrlen Scan BlockReads LongStrings)
strkit_unit(mystrcpy SINCE 1.0.0 IMPORTS str1 SUITES Mystrcpy Copy)
strkit_unit(mystrcmp SINCE 1.0.0 IMPORTS str1 str2 SUITES Mystrcmp)
strkit_unit(mystrrev SINCE 1.0.0 IMPORTS strlen SUITES Mystrrev Reversal LongStrings
    COMPILE_OPTIONS ${reversal_options})
strkit_unit(mystrrevtraced TRACES mystrrev SINCE 1.0.0 IMPORTS printf str1 strlen SUITES MystrrevTraced
    COMPILE_OPTIONS ${reversal_options})

# The traced reversal, STRKIT_TRACED_REVERSAL, takes the place of STRKIT_UNTRACED_REVERSAL in a
# program linked with the modules: STRKIT_TRACED_PROGRAM_UNITS, the units in that program.
list(LENGTH STRKIT_TRACED_FORMS traced_forms)
if(NOT traced_forms EQUAL 1)
    message(FATAL_ERROR "strkit: the records hold ${traced_forms} traced forms; strdemo-traced links one")
endif()
set(STRKIT_TRACED_REVERSAL ${STRKIT_TRACED_FORMS})
set(STRKIT_UNTRACED_REVERSAL ${STRKIT_UNIT_${STRKIT_TRACED_REVERSAL}_TRACES})
set(STRKIT_TRACED_PROGRAM_UNITS ${STRKIT_UNITS})
list(FIND STRKIT_TRACED_PROGRAM_UNITS ${STRKIT_UNTRACED_REVERSAL} reversal)
list(REMOVE_AT STRKIT_TRACED_PROGRAM_UNITS ${reversal})
list(INSERT STRKIT_TRACED_PROGRAM_UNITS ${reversal} ${STRKIT_TRACED_REVERSAL})
