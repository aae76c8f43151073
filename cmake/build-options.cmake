# Options shared by the project's own targets, carried by interface targets rather than set globally.

# A strkit option with a fixed set of values refuses any other, naming them: the values in the
# cache entry's STRINGS property, or for an option() CMake's boolean constants, where if() would
# take any other word as false (and STRKIT_VALGRIND=maybe as ON).
function(strkit_check_choice var)
    get_property(values CACHE ${var} PROPERTY STRINGS)
    get_property(type CACHE ${var} PROPERTY TYPE)
    string(TOUPPER "${${var}}" value)
    string(TOUPPER "${values}" upper_values)
    if(values)
        if(NOT value IN_LIST upper_values)
            list(JOIN values ", " values)
            message(FATAL_ERROR "strkit: ${var} is \"${${var}}\"; it takes one of ${values}")
        endif()
    elseif(type STREQUAL "BOOL" AND NOT value MATCHES "^(ON|OFF|TRUE|FALSE|YES|NO|Y|N|1|0)$")
        message(FATAL_ERROR "strkit: ${var} is \"${${var}}\"; it takes ON or OFF")
    endif()
endfunction()
# Every strkit option, once all are declared.
function(strkit_check_choices)
    get_property(variables DIRECTORY PROPERTY CACHE_VARIABLES)
    list(FILTER variables INCLUDE REGEX "^STRKIT_")
    foreach(var IN LISTS variables)
        strkit_check_choice(${var})
    endforeach()
endfunction()

# Sanitizers instrument everything that is compiled, tests included, so they are the one thing set
# for the whole build. Fuzzing adds the fuzzer's coverage instrumentation, beside whatever
# sanitizers STRKIT_SANITIZE names (the fuzz preset names address,undefined).
set(STRKIT_SANITIZE "" CACHE STRING "Sanitizers for the whole build, as for -fsanitize= (address,undefined; thread)")
option(STRKIT_FUZZ "Build the libFuzzer targets (clang)" OFF)
# The fuzzer's coverage instrumentation calls into a sanitizer's runtime, which only a sanitizer
# links: without one, every program fails to link (__sanitizer_cov_trace_const_cmp8).
if(STRKIT_FUZZ AND NOT STRKIT_SANITIZE)
    message(FATAL_ERROR "strkit: STRKIT_FUZZ needs a sanitizer in STRKIT_SANITIZE, whose runtime the "
        "fuzzer's instrumentation calls (the fuzz preset names address,undefined)")
endif()
if(STRKIT_SANITIZE)
    # A name the compiler does not take would otherwise fail at the first compile.
    include(CheckSourceCompiles)
    string(MD5 key "${CMAKE_CXX_COMPILER};${STRKIT_SANITIZE}")
    set(CMAKE_REQUIRED_FLAGS -fsanitize=${STRKIT_SANITIZE})
    set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=${STRKIT_SANITIZE})
    set(CMAKE_REQUIRED_QUIET ON)
    check_source_compiles(CXX "int main() { return 0; }" STRKIT_SANITIZE_TAKEN_${key})
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(NOT STRKIT_SANITIZE_TAKEN_${key})
        message(FATAL_ERROR "strkit: STRKIT_SANITIZE is \"${STRKIT_SANITIZE}\", which ${CMAKE_CXX_COMPILER} "
            "cannot compile and link a program with (-fsanitize=${STRKIT_SANITIZE}); it takes what "
            "-fsanitize= does: address,undefined, thread or memory (clang)")
    endif()
    set(STRKIT_SANITIZE_FLAGS -fsanitize=${STRKIT_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${STRKIT_SANITIZE_FLAGS})
    add_link_options(${STRKIT_SANITIZE_FLAGS})
endif()
if(STRKIT_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# What instruments the code, from STRKIT_SANITIZE or from the build's own flags (a parent project's or
# a user's -fsanitize=, gcc's --coverage): STRKIT_SANITIZERS names the sanitizers in effect, and
# STRKIT_INSTRUMENTED every instrumentation, for the checks and tests that judge plain code alone.
# STRKIT_BUILDER_CXX_FLAGS: the C++ flags the build's type and the builder give every compile.
string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
set(STRKIT_BUILDER_CXX_FLAGS "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${type}}")
separate_arguments(flags UNIX_COMMAND "${CMAKE_C_FLAGS} ${CMAKE_C_FLAGS_${type}} ${STRKIT_BUILDER_CXX_FLAGS} \
${CMAKE_SHARED_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")
include("${CMAKE_CURRENT_LIST_DIR}/instrumentation.cmake")
strkit_instrumenting_flags("${flags}" instrumentation)
# Split stacks make every function call libgcc's __morestack, which a library that needs the C
# library alone cannot; the check link would fail on it.
if("-fsplit-stack" IN_LIST flags)
    message(FATAL_ERROR "strkit: the build's flags hold -fsplit-stack, whose code calls libgcc's "
        "__morestack; the library links the C library alone, so leave -fsplit-stack out of CFLAGS and CXXFLAGS")
endif()
if(STRKIT_SANITIZE)
    list(PREPEND instrumentation -fsanitize=${STRKIT_SANITIZE})
endif()
set(STRKIT_SANITIZERS ${instrumentation})
list(FILTER STRKIT_SANITIZERS INCLUDE REGEX "^-fsanitize=")
list(TRANSFORM STRKIT_SANITIZERS REPLACE "^-fsanitize=" "")
list(JOIN STRKIT_SANITIZERS "," STRKIT_SANITIZERS)
list(JOIN instrumentation " " STRKIT_INSTRUMENTED)
# clang's check of calls through function pointers emits C++ type information, which would make
# the library, its modules and the programs need the C++ runtime; none of their calls goes through one.
set(no_function_check)
if(STRKIT_SANITIZERS MATCHES "undefined|function" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(no_function_check -fno-sanitize=function)
endif()

# Warnings for everything the project compiles.
add_library(strkit_warnings INTERFACE)
target_compile_options(strkit_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
# gcc's notes and warnings that passing or returning a 64-byte vector changed its ABI (in gcc 4.6,
# or without AVX-512 enabled, as the tests' SIMDe build of that code is) concern calls between
# files built apart; the functions that take vectors are each unit's or test's own, internal ones.
# Optimised at link time (a distribution's -flto), the link warns again, so it takes the flag too.
target_compile_options(strkit_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-psabi>)
target_link_options(strkit_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-psabi>)
# gcc's sanitizers change what its flow analysis sees, and it warns of values "maybe used
# uninitialised" in the C++ library's own headers (std::regex) that no plain build warns of.
if(STRKIT_SANITIZERS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(strkit_warnings INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-maybe-uninitialized>)
endif()

# Where the debug information says the sources are is the builder's to map: absolute paths by
# default, which a debugger follows from anywhere; a distribution's flags map them to where its
# debug source package puts them (dpkg-buildflags' -ffile-prefix-map, rpm's debugedit), and
# tests/reproducible.sh maps them as a builder who wants the same bytes from any folder would.

# Hardening for the library, its modules and the programs: stack protection, full RELRO, BIND_NOW and
# a non-executable stack. The build's flags are recorded in the debug information, where a test
# reads them back.
add_library(strkit_hardening INTERFACE)
target_compile_options(strkit_hardening INTERFACE
    -fstack-protector-strong -fstack-clash-protection -fcf-protection
    $<$<CXX_COMPILER_ID:Clang>:-grecord-command-line>)
target_link_options(strkit_hardening INTERFACE LINKER:-z,relro LINKER:-z,now LINKER:-z,noexecstack)

# The library and the programs are C++ that needs no C++ runtime: no exceptions and no RTTI, and
# linked --as-needed, so the libraries the C++ driver adds (libstdc++, libm) are not recorded.
add_library(strkit_no_cxx_runtime INTERFACE)
target_compile_features(strkit_no_cxx_runtime INTERFACE cxx_std_20)
target_compile_options(strkit_no_cxx_runtime INTERFACE
    -Wconversion -Wcast-qual ${no_function_check}
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
target_link_options(strkit_no_cxx_runtime INTERFACE LINKER:--as-needed)
target_link_libraries(strkit_no_cxx_runtime INTERFACE strkit_warnings strkit_hardening)

# The programs' own code also gets the C library's checked functions, at the level the build's
# flags name or else at 3. Not the library's: its printf must stay printf. They need optimisation,
# which the flags decide too, and the sanitizers check the same faults, so level 3 is added only to
# an optimised build without sanitizers. FORTIFIED OUT: OUT says whether that language's programs
# end up fortified, for the tests.
include(CheckSourceCompiles)
function(strkit_fortify_check lang)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "FORTIFIED" "")
    string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
    string(MD5 key "${CMAKE_${lang}_COMPILER};${CMAKE_${lang}_FLAGS};${CMAKE_${lang}_FLAGS_${type}}")
    set(CMAKE_TRY_COMPILE_CONFIGURATION "${CMAKE_BUILD_TYPE}")
    set(CMAKE_REQUIRED_QUIET ON)
    foreach(check IN ITEMS __OPTIMIZE__ _FORTIFY_SOURCE)
        check_source_compiles(${lang} "#ifndef ${check}\n#error\n#endif\nint main(void) { return 0; }"
            STRKIT_${lang}${check}_${key})
    endforeach()
    set(optimised ${STRKIT_${lang}__OPTIMIZE___${key}})
    set(named ${STRKIT_${lang}_FORTIFY_SOURCE_${key}})
    set(add OFF)
    set(fortified OFF)
    if(optimised AND NOT named AND NOT STRKIT_SANITIZERS)
        set(add ON)
    endif()
    if(optimised AND (add OR named))
        set(fortified ON)
    endif()
    set(STRKIT_FORTIFY_ADDED_${lang} ${add} PARENT_SCOPE)
    if(arg_FORTIFIED)
        set(${arg_FORTIFIED} ${fortified} PARENT_SCOPE)
    endif()
endfunction()
strkit_fortify_check(C)
strkit_fortify_check(CXX FORTIFIED STRKIT_PROGRAMS_FORTIFIED) # strdemo and threaddemo are C++
add_library(strkit_fortified_program INTERFACE)
target_compile_options(strkit_fortified_program INTERFACE
    $<$<AND:$<BOOL:${STRKIT_FORTIFY_ADDED_C}>,$<COMPILE_LANGUAGE:C>>:-D_FORTIFY_SOURCE=3>
    $<$<AND:$<BOOL:${STRKIT_FORTIFY_ADDED_CXX}>,$<COMPILE_LANGUAGE:CXX>>:-D_FORTIFY_SOURCE=3>)
target_link_libraries(strkit_fortified_program INTERFACE strkit_no_cxx_runtime)

# Executables are position-independent (-fPIE, -pie) where POSITION_INDEPENDENT_CODE is on.
include(CheckPIESupported)
check_pie_supported()
