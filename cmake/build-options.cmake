# Options shared by the project's own targets, carried by interface targets rather than set globally.

# Sanitizers instrument everything that is compiled, tests included, so they are the one thing set
# for the whole build. Fuzzing adds the fuzzer's coverage instrumentation to the same.
set(STRKIT_SANITIZE "" CACHE STRING "Sanitizers for the whole build, as for -fsanitize= (address,undefined; thread)")
option(STRKIT_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(STRKIT_FUZZ)
    set(STRKIT_SANITIZE "address,undefined" CACHE STRING "" FORCE)
endif()
if(STRKIT_SANITIZE)
    set(STRKIT_SANITIZE_FLAGS -fsanitize=${STRKIT_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    # clang's check of calls through function pointers emits C++ type information, which would make
    # the library and its modules need the C++ runtime; no call here goes through one.
    if(STRKIT_SANITIZE MATCHES "undefined" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        list(APPEND STRKIT_SANITIZE_FLAGS -fno-sanitize=function)
    endif()
    add_compile_options(${STRKIT_SANITIZE_FLAGS} $<$<BOOL:${STRKIT_FUZZ}>:-fsanitize=fuzzer-no-link>)
    add_link_options(${STRKIT_SANITIZE_FLAGS})
endif()

# clang 14 writes DWARF 5 by default, which valgrind 3.19 cannot read; the whole build's debug
# information is DWARF 4, so that valgrind runs clang builds too.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-gdwarf-4)
endif()

# Warnings for everything the project compiles.
add_library(strkit_warnings INTERFACE)
target_compile_options(strkit_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)

# The same sources give the same files wherever they and the build lie: the debug information
# names paths relative to the source and build directories.
add_library(strkit_reproducible INTERFACE)
target_compile_options(strkit_reproducible INTERFACE
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")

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
add_library(strkit_product INTERFACE)
target_compile_features(strkit_product INTERFACE cxx_std_20)
target_compile_options(strkit_product INTERFACE
    -Wconversion -Wcast-qual
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
target_link_options(strkit_product INTERFACE LINKER:--as-needed)
target_link_libraries(strkit_product INTERFACE strkit_warnings strkit_hardening strkit_reproducible)

# The programs' own code also gets the C library's checked functions. Not the library's: its
# printf must stay printf. It needs optimisation, and the sanitizers check the same faults.
set(STRKIT_FORTIFIED "$<NOT:$<CONFIG:Debug>>")
if(STRKIT_SANITIZE)
    set(STRKIT_FORTIFIED 0)
endif()
add_library(strkit_program INTERFACE)
target_compile_options(strkit_program INTERFACE $<${STRKIT_FORTIFIED}:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3>)
target_link_libraries(strkit_program INTERFACE strkit_product)

# Executables are position-independent (-fPIE, -pie) where POSITION_INDEPENDENT_CODE is on.
include(CheckPIESupported)
check_pie_supported()
