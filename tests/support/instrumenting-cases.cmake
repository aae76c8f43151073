# cmake -DSOURCE=<source folder> -P instrumenting-cases.cmake: the flags that configuring takes as
# instrumenting (cmake/instrumentation.cmake), against a table of gcc's and clang's flags.
cmake_minimum_required(VERSION 3.25)
include("${SOURCE}/cmake/instrumentation.cmake")
set(instrumenting -fsanitize=address -fsanitize=undefined,thread -fsanitize-coverage=trace-pc-guard --coverage
    -fprofile-arcs -fprofile-generate -fprofile-generate=/tmp/p -fprofile-instr-generate
    -fprofile-instr-generate=x.profraw -fcs-profile-generate -fcs-profile-generate=cs
    -finstrument-functions -finstrument-functions-after-inlining -pg)
set(plain -O2 -g -fprofile-use -fprofile-use=p -fprofile-instr-use=x.profdata -fprofile-update=atomic
    -ftest-coverage -fno-sanitize=function -fsanitize-recover=all -fno-sanitize-recover=all
    -finstrument-functions-exclude-file-list=a -fstack-protector-strong -fpic -fcoverage-mapping)
set(wrong)
foreach(flag IN LISTS instrumenting plain)
    strkit_instrumenting_flags("${flag}" found)
    if(flag IN_LIST instrumenting AND NOT found)
        list(APPEND wrong "${flag} instruments the code, and is not taken so")
    elseif(flag IN_LIST plain AND found)
        list(APPEND wrong "${flag} does not instrument the code, and is taken so")
    endif()
endforeach()
# All of them at once: each instrumenting one, once.
strkit_instrumenting_flags("${plain};${instrumenting};${instrumenting}" found)
if(NOT found STREQUAL "${instrumenting}")
    list(APPEND wrong "of them all, ${found} are taken")
endif()
if(wrong)
    list(JOIN wrong "\n  " wrong)
    message(FATAL_ERROR "instrumenting-cases.cmake:\n  ${wrong}")
endif()
