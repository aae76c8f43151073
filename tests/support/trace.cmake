# cmake -DSOURCE=DIR -P trace.cmake: every file that promises mystrlen's trace states the one that
# string/mystrlen.cpp writes. Each file that does not is named.
cmake_policy(VERSION 3.25)
file(READ "${SOURCE}/string/mystrlen.cpp" unit)
if(NOT unit MATCHES "#define TRACE_VALUE ([0-9]+)\n#define TRACE_OF\\(value\\) #value \"([^\"]*)\"")
    message(FATAL_ERROR "string/mystrlen.cpp: the trace's definition is not TRACE_VALUE and TRACE_OF")
endif()
set(trace "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
foreach(file string/mystr.h man/strkit.3 man/strdemo.1 README.md HACKING.md bench/trace.h
        tests/strdemo/dialogue.txt tests/consumer/expected-output.txt tests/mystr_test.cpp
        tests/callers_test.cpp)
    file(READ "${SOURCE}/${file}" text)
    string(FIND "${text}" "${trace}" at)
    if(at EQUAL -1)
        message(SEND_ERROR "${file} does not state the trace, \"${trace}\"")
    endif()
endforeach()
