# The x86-64 levels that the library is built for, and the names that follow from a level: every
# list of levels and every level's target, file and directory comes from here.

set(STRKIT_HWCAPS_LEVELS "x86-64-v2;x86-64-v3;x86-64-v4" CACHE STRING
    "x86-64 levels that libstrkit.so is also built for, in lib/glibc-hwcaps/<level>/")
set(STRKIT_MODULE_LEVEL "" CACHE STRING
    "x86-64 level of the object modules and libstrkit.a, as for -march (x86-64-v3, say); empty for the baseline")

# One record for each level the loader searches glibc-hwcaps/ for, and the baseline: its name (the
# loader's, and -march's), the instruction extensions it adds to the level below (as the compilers'
# -m options name them), the widest block its build uses (blocks.h takes it from the compiler's
# target macros, checked against this), an instruction that its build's code holds and no lower
# level's does (as objdump writes it, an ECMAScript regular expression), the hardware
# capabilities masked so that the C library's own string functions keep to the level too (the
# benchmark's peers), the widest of the C library's code the level allows them, as
# bench/report.py names instruction sets, and BEYOND_VALGRIND where valgrind cannot run the level's
# code (its CPU has no AVX-512), so that the build asks it nothing. STRKIT_LEVEL_<name>_<FIELD>
# holds each field.
function(strkit_level name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "BEYOND_VALGRIND" "WIDEST;INSTRUCTION;GLIBC_MASK;GLIBC_CODE" "FEATURES")
    foreach(field FEATURES BEYOND_VALGRIND WIDEST INSTRUCTION GLIBC_MASK GLIBC_CODE)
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
strkit_level(baseline FEATURES mmx sse sse2 fxsr
    WIDEST 16 GLIBC_MASK "-SSSE3,-SSE4_1,-SSE4_2,${avx}" GLIBC_CODE SSE2)
strkit_level(x86-64-v2 FEATURES cx16 sahf popcnt sse3 ssse3 sse4.1 sse4.2 crc32
    WIDEST 16 INSTRUCTION "[[:blank:]]v?pshufb " GLIBC_MASK "${avx}" GLIBC_CODE SSE4.2)
strkit_level(x86-64-v3 FEATURES avx avx2 bmi bmi2 f16c fma lzcnt movbe xsave
    WIDEST 32 INSTRUCTION "%ymm" GLIBC_MASK "${avx512}" GLIBC_CODE AVX2)
strkit_level(x86-64-v4 FEATURES avx512f avx512bw avx512cd avx512dq avx512vl BEYOND_VALGRIND
    WIDEST 64 INSTRUCTION "%zmm" GLIBC_CODE "EVEX 512-bit")
# The extensions of gcc 12 and clang 14 that no level has.
set(STRKIT_UNLEVELLED_FEATURES 3dnow abm adx aes amx-bf16 amx-int8 amx-tile avx5124fmaps avx5124vnniw
    avx512bf16 avx512bitalg avx512er avx512fp16 avx512ifma avx512pf avx512vbmi avx512vbmi2 avx512vnni
    avx512vp2intersect avx512vpopcntdq avxvnni cldemote clflushopt clwb clzero enqcmd fma4 fsgsbase gfni
    hle hreset invpcid kl lwp movdir64b movdiri mwaitx pclmul pconfig pku prefetchwt1 prfchw ptwrite rdpid
    rdrnd rdseed rtm serialize sgx sha shstk sse4a tbm tsxldtrk uintr vaes vpclmulqdq waitpkg wbnoinvd
    widekl xop xsavec xsaveopt xsaves)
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

# The instruction set of a level's code: its -march, then -mno- for every extension above the level
# and -m for every one it has, each as this compiler spells it. They come after the build's flags,
# which thus decide the programs' instruction set but never a build of the library's: an explicit
# -mbmi2 or -mno-sse4.2 survives a later -march, and a builder's -march (a distribution's x86-64-v3,
# native) does not. STRKIT_LEVEL_<name>_OPTIONS holds them.
function(strkit_level_isa_options level out)
    strkit_level_name("${level}" level)
    set(march ${level})
    if(level STREQUAL "baseline")
        set(march x86-64)
    endif()
    set(options -march=${march})
    set(enable)
    set(below ON)
    foreach(other IN ITEMS baseline ${STRKIT_KNOWN_LEVELS})
        foreach(feature IN LISTS STRKIT_LEVEL_${other}_FEATURES)
            if(feature IN_LIST STRKIT_COMPILER_FEATURES)
                if(below)
                    list(APPEND enable -m${feature})
                else()
                    list(APPEND options -mno-${feature})
                endif()
            endif()
        endforeach()
        if(other STREQUAL level)
            set(below OFF)
        endif()
    endforeach()
    foreach(feature IN LISTS STRKIT_UNLEVELLED_FEATURES)
        if(feature IN_LIST STRKIT_COMPILER_FEATURES)
            list(APPEND options -mno-${feature})
        endif()
    endforeach()
    set(${out} ${options} ${enable} PARENT_SCOPE)
endfunction()

# The preprocessor's macros for the C++ compiler with these options, one "NAME VALUE" each.
function(strkit_compiler_macros out)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${ARGN} -dM -E -x c++ /dev/null
        RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        string(STRIP "${error}" error)
        message(FATAL_ERROR "strkit: ${CMAKE_CXX_COMPILER} does not take the options ${ARGN}: ${error}")
    endif()
    string(REGEX REPLACE "#define ([^\n]*)\n" "\\1;" macros "${text}")
    set(${out} ${macros} PARENT_SCOPE)
endfunction()

# Which of the extensions this compiler has an option for (clang 14 has no -mabm or -mhle, gcc 12 no
# -minvpcid).
set(features ${STRKIT_UNLEVELLED_FEATURES})
foreach(level IN ITEMS baseline ${STRKIT_KNOWN_LEVELS})
    list(APPEND features ${STRKIT_LEVEL_${level}_FEATURES})
endforeach()
string(MD5 key "${CMAKE_CXX_COMPILER};${CMAKE_CXX_COMPILER_VERSION};${features}")
if(NOT STRKIT_COMPILER_FEATURES_KEY STREQUAL key)
    set(accepted)
    foreach(feature IN LISTS features)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -m${feature} -mno-${feature} -E -x c++ /dev/null
            RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
        if(status EQUAL 0)
            list(APPEND accepted ${feature})
        endif()
    endforeach()
    set(STRKIT_COMPILER_FEATURES "${accepted}" CACHE INTERNAL "The extensions the C++ compiler has options for")
    set(STRKIT_COMPILER_FEATURES_KEY "${key}" CACHE INTERNAL "")
endif()

# The macros these options decide (__BMI2__, __SSE4_2__, ...): those that all of them on define and
# all of them off do not.
list(TRANSFORM STRKIT_COMPILER_FEATURES PREPEND -m OUTPUT_VARIABLE all_on)
list(TRANSFORM STRKIT_COMPILER_FEATURES PREPEND -mno- OUTPUT_VARIABLE all_off)
strkit_compiler_macros(on -march=x86-64 ${all_on})
strkit_compiler_macros(off -march=x86-64 ${all_off})
list(REMOVE_ITEM on ${off})
list(TRANSFORM on REPLACE " .*" "" OUTPUT_VARIABLE isa_macros)

# Each level's options, checked: with the build's flags before them, the compiler defines the same of
# those macros as with the options alone. A flag that changes them anyway is refused, by name.
separate_arguments(builder_flags UNIX_COMMAND "${STRKIT_BUILDER_CXX_FLAGS}")
function(strkit_isa_macros out)
    strkit_compiler_macros(macros ${ARGN})
    list(FILTER macros INCLUDE REGEX "^[^ ]+ ")
    set(kept)
    foreach(macro IN LISTS macros)
        string(REGEX REPLACE " .*" "" name "${macro}")
        if(name IN_LIST isa_macros)
            list(APPEND kept "${macro}")
        endif()
    endforeach()
    list(SORT kept)
    set(${out} "${kept}" PARENT_SCOPE)
endfunction()
foreach(level IN ITEMS baseline ${STRKIT_KNOWN_LEVELS})
    strkit_level_isa_options(${level} options)
    set(STRKIT_LEVEL_${level}_OPTIONS ${options})
    strkit_isa_macros(own ${options})
    strkit_isa_macros(with_flags ${builder_flags} ${options})
    if(NOT own STREQUAL with_flags)
        set(culprits)
        foreach(flag IN LISTS builder_flags)
            strkit_isa_macros(with_flag ${flag} ${options})
            if(NOT own STREQUAL with_flag)
                list(APPEND culprits "${flag}")
            endif()
        endforeach()
        set(changed)
        foreach(macro IN LISTS own with_flags)
            if(NOT (macro IN_LIST own AND macro IN_LIST with_flags))
                list(APPEND changed "${macro}")
            endif()
        endforeach()
        list(JOIN changed ", " changed)
        message(FATAL_ERROR "strkit: the build's flags (CMAKE_CXX_FLAGS, CXXFLAGS) change the instruction "
            "set of the ${level} build of the library in a way its options cannot undo: ${culprits} "
            "(${changed}); each build of the library is compiled for its own level, so leave that flag out")
    endif()
endforeach()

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
