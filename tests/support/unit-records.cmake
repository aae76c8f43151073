# cmake -DSOURCE=DIR -DUNITS=LIST -DSINCE=LIST -DVERSION=X.Y.Z -P unit-records.cmake: the files
# that name the library's units say what their records (cmake/units.cmake) do. UNITS: the
# library's units in order; SINCE: UNIT=VERSION for each; BUFFER_USERS: the units that read str1
# or str2 (their IMPORTS); VERSION: project()'s, the last release's.
# Each file that disagrees is named, with what it should hold.
cmake_policy(VERSION 3.25)
function(differs what expected actual)
    if(NOT "${expected}" STREQUAL "${actual}")
        message(SEND_ERROR "${what}: expected\n  ${expected}\ngot\n  ${actual}")
    endif()
endfunction()
function(read file out)
    file(READ "${SOURCE}/${file}" text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
# The names, in order, of each match of regex's first group in text.
function(matches regex text out)
    string(REGEX MATCHALL "${regex}" found "${text}")
    set(names)
    foreach(match IN LISTS found)
        string(REGEX REPLACE "${regex}" "\\1" name "${match}")
        list(APPEND names "${name}")
    endforeach()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The declarations in mystr.h, in order.
read(string/mystr.h header)
matches("STRKIT_API [a-z]+ ([a-z0-9_]+)\\(" "${header}" declared)
differs("string/mystr.h declares" "${UNITS}" "${declared}")

# A unit's SINCE is a release, at most project()'s; or, between releases (CHANGELOG.md's top heading
# "## Unreleased"), the next one, which its release then sets in project(VERSION). Naming the
# last release would promise programs a function that release does not have.
read(CHANGELOG.md changelog)
string(REGEX MATCH "\n## ([^\n]*)" heading "${changelog}")
foreach(entry IN LISTS SINCE)
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 unit)
    list(GET entry 1 since)
    if(since VERSION_GREATER VERSION)
        if(CMAKE_MATCH_1 STREQUAL "Unreleased")
            message("${unit} is new since ${VERSION}: the release that ships it sets project(VERSION) to ${since}")
        else()
            message(SEND_ERROR "${unit} is SINCE ${since}, after this release, ${VERSION} (CHANGELOG.md's "
                "\"## ${CMAKE_MATCH_1}\"): its release sets project(VERSION) to ${since}")
        endif()
    endif()
endforeach()

# The symbols file: each function at the version that first shipped it, and no other.
read(packaging/debian/libstrkit.symbols symbols)
set(expected)
foreach(entry IN LISTS SINCE)
    string(REPLACE "=" "@Base " entry "${entry}")
    list(APPEND expected "${entry}")
endforeach()
matches("\n ([^\n]+)" "${symbols}" lines)
list(SORT expected)
differs("packaging/debian/libstrkit.symbols" "${expected}" "${lines}")

# The manual: NAME lists the units, SYNOPSIS declares them, in order.
list(JOIN UNITS ", " listed)
read(man/strkit.3 manual)
string(REGEX MATCH "\\.SH NAME\n([^\n]*) \\\\- " name_line "${manual}")
differs("man/strkit.3's NAME" "${listed}" "${CMAKE_MATCH_1}")
string(REGEX MATCH "\\.SH SYNOPSIS\n(.*)\\.SH DESCRIPTION" synopsis "${manual}")
matches("\n\\.BI? \"[a-z]+ ([a-z0-9_]+)\\(" "${CMAKE_MATCH_1}" synopsis_names)
differs("man/strkit.3's SYNOPSIS" "${UNITS}" "${synopsis_names}")

# DESCRIPTION says what each does, and RETURN VALUE what each returns.
foreach(section DESCRIPTION "RETURN VALUE")
    string(REGEX MATCH "\\.SH ${section}\n(.*)" text "${manual}")
    string(REGEX REPLACE "\n\\.SH .*" "" text "${CMAKE_MATCH_1}")
    foreach(unit IN LISTS UNITS)
        string(FIND "${text}" ".BR ${unit} ()" at)
        if(at EQUAL -1)
            message(SEND_ERROR "man/strkit.3's ${section} does not name ${unit} (\".BR ${unit} ()\")")
        endif()
    endforeach()
endforeach()

# The packages' descriptions list the operations ("a, b, c and d"); the RPM lists each manual link.
list(POP_BACK UNITS last)
list(JOIN UNITS ", " sentence)
string(APPEND sentence " and ${last}")
list(APPEND UNITS ${last})
foreach(file packaging/debian/control packaging/rpm/strkit.spec)
    read(${file} text)
    string(REPLACE "\n" " " text "${text}")
    string(FIND "${text}" "offers ${sentence} on" at)
    if(at EQUAL -1)
        message(SEND_ERROR "${file}: its description does not say \"offers ${sentence} on\"")
    endif()
endforeach()
read(packaging/rpm/strkit.spec rpm)
matches("\n%{_mandir}/man3/([a-z0-9_]+)\\.3\\*" "${rpm}" pages)
differs("packaging/rpm/strkit.spec's manual pages" "strkit;${UNITS}" "${pages}")

# each_named(FILE WHAT PATTERN UNIT...): FILE holds PATTERN, <unit> replaced by each UNIT's name,
# or is named, saying it does not WHAT the unit.
function(each_named file what pattern)
    read(${file} text)
    foreach(unit IN LISTS ARGN)
        string(REPLACE "<unit>" "${unit}" wanted "${pattern}")
        string(FIND "${text}" "${wanted}" at)
        if(at EQUAL -1)
            message(SEND_ERROR "${file} does not ${what} ${unit}")
        endif()
    endforeach()
endfunction()
# Every unit is called by the consumer program, the fuzzer and the unit tables, and named in the
# README.
foreach(file tests/consumer/consumer.c tests/fuzz/fuzz_operations.cpp tests/mystr_test.cpp)
    each_named(${file} call "<unit>(" ${UNITS})
endforeach()
each_named(README.md name "`<unit>`" ${UNITS})
# The callers' programs: the threaded callers call every unit, and the programs whose buffers lie
# at a page's edge or at odd addresses every unit that reads them. The benchmark has a case of each.
each_named(tests/callers/threaded_callers.c call "<unit>(" ${UNITS})
each_named(tests/callers/edge_buffers.c call "<unit>(" ${BUFFER_USERS})
each_named(tests/callers/odd_buffers.c call "<unit>(" ${BUFFER_USERS})
each_named(bench/strkit_bench.cpp "register a case of" "cases(\"<unit>" ${UNITS})

# Prose that counts the operations counts the units.
list(LENGTH UNITS count)
set(numbers one two three four five six seven eight nine ten eleven twelve)
math(EXPR index "${count} - 1")
list(GET numbers ${index} number)
list(JOIN numbers "|" any_number)
foreach(file string/mystr.h string/mystrbuf.h string/internal/buffers.h CMakeLists.txt README.md HACKING.md man/strkit.3)
    read(${file} text)
    string(REGEX MATCHALL "(^|[^a-z])(${any_number})( string)? (operations|units|functions)" counts "${text}")
    foreach(stated IN LISTS counts)
        if(NOT stated MATCHES "[^a-z]?${number} ")
            string(STRIP "${stated}" stated)
            message(SEND_ERROR "${file} says \"${stated}\": the records hold ${number}")
        endif()
    endforeach()
endforeach()
