# The x86-64 levels that the library is built for, and the names that follow from a level: every
# list of levels and every level's target, file and directory comes from here.

set(STRKIT_HWCAPS_LEVELS "x86-64-v2;x86-64-v3;x86-64-v4" CACHE STRING
    "x86-64 levels that libstrkit.so is also built for, in lib/glibc-hwcaps/<level>/")
set(STRKIT_MODULE_LEVEL "" CACHE STRING
    "x86-64 level of the object modules and libstrkit.a, as for -march (x86-64-v3, say); empty for the baseline")

# One record for each level the loader searches glibc-hwcaps/ for, and the baseline: its name (the
# loader's, and -march's), the widest block its build uses (blocks.h takes it from the compiler's
# target macros, checked against this), an instruction that its build's code holds and no lower
# level's does (as objdump writes it, an ECMAScript regular expression), the hardware
# capabilities masked so that the C library's own string functions keep to the level too (the
# benchmark's peers), and the widest of the C library's code the level allows them, as
# bench/report.py names instruction sets. STRKIT_LEVEL_<name>_<FIELD> holds each field.
function(strkit_level name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "WIDEST;INSTRUCTION;GLIBC_MASK;GLIBC_CODE" "")
    foreach(field WIDEST INSTRUCTION GLIBC_MASK GLIBC_CODE)
        set(STRKIT_LEVEL_${name}_${field} "${arg_${field}}" PARENT_SCOPE)
    endforeach()
    if(NOT name STREQUAL "baseline")
        set(STRKIT_KNOWN_LEVELS ${STRKIT_KNOWN_LEVELS} ${name} PARENT_SCOPE)
    endif()
endfunction()
set(STRKIT_KNOWN_LEVELS)
# (AVX_Fast_Unaligned_Load is a preference, not a feature: glibc's memcpy takes its AVX code on it
# with AVX masked.)
set(avx512 "-AVX512F,-AVX512BW,-AVX512VL,-AVX512DQ,-AVX512CD")
set(avx "-AVX,-AVX2,-AVX_Fast_Unaligned_Load,${avx512}")
strkit_level(baseline WIDEST 16 GLIBC_MASK "-SSSE3,-SSE4_1,-SSE4_2,${avx}" GLIBC_CODE SSE2)
strkit_level(x86-64-v2 WIDEST 16 INSTRUCTION "[[:blank:]]v?pshufb " GLIBC_MASK "${avx}" GLIBC_CODE SSE4.2)
strkit_level(x86-64-v3 WIDEST 32 INSTRUCTION "%ymm" GLIBC_MASK "${avx512}" GLIBC_CODE AVX2)
strkit_level(x86-64-v4 WIDEST 64 INSTRUCTION "%zmm" GLIBC_CODE "EVEX 512-bit")
list(JOIN STRKIT_KNOWN_LEVELS ", " known)
set(named)
foreach(level IN LISTS STRKIT_HWCAPS_LEVELS)
    if(NOT level IN_LIST STRKIT_KNOWN_LEVELS)
        message(FATAL_ERROR "strkit: STRKIT_HWCAPS_LEVELS names \"${level}\", which is not a level "
            "the loader searches for; the levels are ${known}")
    endif()
    if(level IN_LIST named)
        message(FATAL_ERROR "strkit: STRKIT_HWCAPS_LEVELS names \"${level}\" twice; each level is built once")
    endif()
    list(APPEND named ${level})
endforeach()
if(NOT STRKIT_MODULE_LEVEL MATCHES "^(|baseline)$" AND NOT STRKIT_MODULE_LEVEL IN_LIST STRKIT_KNOWN_LEVELS)
    message(FATAL_ERROR "strkit: STRKIT_MODULE_LEVEL is \"${STRKIT_MODULE_LEVEL}\", which is not a level; "
        "the levels are ${known}, or empty for the baseline")
endif()

# Every build of libstrkit.so by level, the baseline first: the baseline's is "baseline".
set(STRKIT_LEVELS baseline ${STRKIT_HWCAPS_LEVELS})

# A level as the builds name it: "baseline" for the empty one, as STRKIT_MODULE_LEVEL may be.
function(strkit_level_name level out)
    if(level STREQUAL "")
        set(level baseline)
    endif()
    set(${out} ${level} PARENT_SCOPE)
endfunction()

# The -march of a level: its own name, x86-64 for the baseline. Every unit is compiled with its
# level's, after the build's flags, so that a builder's -march (a distribution's x86-64-v3,
# native) is a floor for the programs but never moves a build of the library off its level.
function(strkit_level_march level out)
    strkit_level_name("${level}" level)
    if(level STREQUAL "baseline")
        set(level x86-64)
    endif()
    set(${out} ${level} PARENT_SCOPE)
endfunction()

# The object library of one unit at one level: strkit_<level>_<unit>.
function(strkit_unit_target level unit out)
    strkit_level_name("${level}" level)
    set(${out} strkit_${level}_${unit} PARENT_SCOPE)
endfunction()

# The target of libstrkit.so for a level (strkit, the one that programs link, for the baseline),
# and its directory below the libdir, where the loader looks for that level's build.
function(strkit_library_target level out)
    strkit_level_name("${level}" level)
    if(level STREQUAL "baseline")
        set(${out} strkit PARENT_SCOPE)
    else()
        set(${out} strkit_${level} PARENT_SCOPE)
    endif()
endfunction()
function(strkit_library_subdir level out)
    strkit_level_name("${level}" level)
    if(level STREQUAL "baseline")
        set(${out} "" PARENT_SCOPE)
    else()
        set(${out} "glibc-hwcaps/${level}" PARENT_SCOPE)
    endif()
endfunction()

# Every build's target, the baseline's first.
set(STRKIT_LIBRARY_TARGETS)
foreach(level IN LISTS STRKIT_LEVELS)
    strkit_library_target(${level} target)
    list(APPEND STRKIT_LIBRARY_TARGETS ${target})
endforeach()
