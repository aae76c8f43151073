# The x86-64 levels that the library is built for, and the names that follow from a level: every
# list of levels and every level's target, file and directory comes from here.

set(STRKIT_HWCAPS_LEVELS "x86-64-v2;x86-64-v3;x86-64-v4" CACHE STRING
    "x86-64 levels that libstrkit.so is also built for, in lib/glibc-hwcaps/<level>/")
set(STRKIT_MODULE_LEVEL "" CACHE STRING
    "x86-64 level of the object modules and libstrkit.a, as for -march (x86-64-v3, say); empty for the baseline")

# One record for each level the loader searches glibc-hwcaps/ for, and the baseline: its name (the
# loader's, and -march's), the instruction extensions it adds to the level below (as the compilers'
# -m options name them) and the CPU flags that make it (as /proc/cpuinfo names them, which the
# level tests' runner holds the loader to), the widest block its build uses (blocks.h takes it
# from the compiler's target macros, checked against this), an instruction that its build's code holds and no lower
# level's does (as objdump writes it, an ECMAScript regular expression), the hardware
# capabilities masked so that the C library's own string functions keep to the level too (the
# benchmark's peers), the widest of the C library's code the level allows them, as
# bench/report.py names instruction sets, and BEYOND_VALGRIND where valgrind cannot run the level's
# code (its CPU has no AVX-512), so that the build asks it nothing. STRKIT_LEVEL_<name>_<FIELD>
# holds each field.
function(strkit_level name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "BEYOND_VALGRIND" "WIDEST;INSTRUCTION;GLIBC_MASK;GLIBC_CODE" "FEATURES;CPUINFO")
    foreach(field FEATURES CPUINFO BEYOND_VALGRIND WIDEST INSTRUCTION GLIBC_MASK GLIBC_CODE)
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
    CPUINFO cx16 lahf_lm popcnt pni ssse3 sse4_1 sse4_2
    WIDEST 16 INSTRUCTION "[[:blank:]]v?pshufb " GLIBC_MASK "${avx}" GLIBC_CODE SSE4.2)
strkit_level(x86-64-v3 FEATURES avx avx2 bmi bmi2 f16c fma lzcnt movbe xsave
    CPUINFO avx avx2 bmi1 bmi2 f16c fma abm movbe xsave
    WIDEST 32 INSTRUCTION "%ymm" GLIBC_MASK "${avx512}" GLIBC_CODE AVX2)
strkit_level(x86-64-v4 FEATURES avx512f avx512bw avx512cd avx512dq avx512vl BEYOND_VALGRIND
    CPUINFO avx512f avx512bw avx512cd avx512dq avx512vl
    WIDEST 64 INSTRUCTION "%zmm" GLIBC_CODE "EVEX 512-bit")
# The extensions of gcc 12 and clang 14 to 16 that no level has.
set(STRKIT_UNLEVELLED_FEATURES 3dnow 3dnowa abm adx aes amx-bf16 amx-fp16 amx-int8 amx-tile avx5124fmaps
    avx5124vnniw avx512bf16 avx512bitalg avx512er avx512fp16 avx512ifma avx512pf avx512vbmi avx512vbmi2
    avx512vnni avx512vp2intersect avx512vpopcntdq avxifma avxneconvert avxvnni avxvnniint8 cldemote
    clflushopt clwb clzero cmpccxadd enqcmd fma4 fsgsbase gfni hle hreset invpcid kl lwp movdir64b movdiri
    mwaitx pclmul pconfig pku prefetchi prefetchwt1 prfchw ptwrite raoint rdpid rdrnd rdseed rtm serialize
    sgx sha shstk sse4a tbm tsxldtrk uintr vaes vpclmulqdq waitpkg wbnoinvd widekl xop xsavec xsaveopt
    xsaves)
# A feature is one level's, or none's.
set(levelled)
foreach(level IN ITEMS baseline ${STRKIT_KNOWN_LEVELS})
    foreach(feature IN LISTS STRKIT_LEVEL_${level}_FEATURES)
        if(feature IN_LIST levelled OR feature IN_LIST STRKIT_UNLEVELLED_FEATURES)
            message(FATAL_ERROR "strkit: the feature ${feature} is named twice among the levels' FEATURES "
                "and STRKIT_UNLEVELLED_FEATURES (cmake/levels.cmake); each belongs to one level, or to none")
        endif()
        list(APPEND levelled ${feature})
    endforeach()
endforeach()

# The instructions of each level's extensions, and of those of no level ("beyond"), as objdump
# writes an instruction: its bytes, " | ", then the instruction without its prefixes (lock, rep,
# notrack, ...); CMake regular expressions, which have no \b: "( |$)" ends a mnemonic. Every build
# of the library, the modules and the archive is held to them as it is made
# (check-instructions.cmake), and tests/support/every_extension.S holds one instruction of each.
# tzcnt is no BMI1 instruction here: it is rep bsf, which a CPU without BMI1 runs as bsf, and
# compilers emit it for any level where the operand is known not to be zero.
set(STRKIT_EXTENSIONS)
function(strkit_extension level name instructions)
    list(LENGTH STRKIT_EXTENSIONS index)
    set(STRKIT_EXTENSIONS ${STRKIT_EXTENSIONS} ${index} PARENT_SCOPE)
    set(STRKIT_EXTENSION_${index}_LEVEL ${level} PARENT_SCOPE)
    set(STRKIT_EXTENSION_${index}_NAME "${name}" PARENT_SCOPE)
    set(STRKIT_EXTENSION_${index}_INSTRUCTIONS "${instructions}" PARENT_SCOPE)
endfunction()
strkit_extension(x86-64-v2 SSE3
    [[\| (addsubp[sd]|h(add|sub)p[sd]|lddqu|movddup|movs[hl]dup|fisttp[a-z]*|monitor|mwait)( |$)]])
strkit_extension(x86-64-v2 SSSE3
    [[\| (pabs[bwd]|palignr|ph(add|sub)(w|d|sw)|pmaddubsw|pmulhrsw|pshufb|psign[bwd])( |$)]])
strkit_extension(x86-64-v2 SSE4.1
    [[\| (blendv?p[sd]|dpp[sd]|extractps|insertps|movntdqa|mpsadbw|packusdw|pblendvb|pblendw|pcmpeqq|pextr[bdq]|pinsr[bdq]|phminposuw|pm(ax|in)(s[bd]|u[wd])|pmov[sz]x[bwd][wdq]|pmuldq|pmulld|ptest|round[ps][sd])( |$)]])
strkit_extension(x86-64-v2 SSE4.2 [[\| (crc32[bwlq]?|pcmp[ei]str[im]|pcmpgtq)( |$)]])
strkit_extension(x86-64-v2 POPCNT [[\| popcnt( |$)]])
strkit_extension(x86-64-v2 CMPXCHG16B [[\| cmpxchg16b( |$)]])
strkit_extension(x86-64-v2 LAHF-SAHF [[\| (lahf|sahf)( |$)]])
# VEX (c4, c5: LES and LDS in 32-bit code only) on vector registers.
strkit_extension(x86-64-v3 "AVX, AVX2, FMA or F16C" [[^c[45] .*\| .*%[xy]mm]])
strkit_extension(x86-64-v3 BMI1 [[\| (andn|bextr|blsi|blsmsk|blsr)( |$)]])
strkit_extension(x86-64-v3 BMI2 [[\| (bzhi|mulx|pdep|pext|rorx|sarx|shlx|shrx)( |$)]])
strkit_extension(x86-64-v3 LZCNT [[\| lzcnt( |$)]])
strkit_extension(x86-64-v3 MOVBE [[\| movbe( |$)]])
strkit_extension(x86-64-v3 XSAVE [[\| (xsave|xrstor|xgetbv|xsetbv)[a-z0-9]*( |$)]])
# EVEX (62: BOUND in 32-bit code only), or AVX-512's registers.
strkit_extension(x86-64-v4 AVX-512 [[^62 |%zmm|%k[0-7]([^0-9]|$)|%[xy]mm(1[6-9]|2[0-9]|3[01])([^0-9]|$)]])
# AES, PCLMUL, SHA, GFNI, ADX, RDRAND, SSE4a, XOP, TBM, TSX; the VNNI, IFMA and BF16 forms beside AVX
# (AVX-VNNI, AVX-IFMA, AVX-VNNI-INT8, AVX-NE-CONVERT) and AVX-512's beyond x86-64-v4 (VBMI, VBMI2,
# BITALG, VPOPCNTDQ, VP2INTERSECT); CMPccXADD, PREFETCHI, RAO-INT; 3DNow!.
strkit_extension(beyond "an extension of no level"
    [[\| v?(aes[a-z0-9]+|pclmul[a-z0-9]*|sha(1|256)[a-z0-9]+|gf2p8[a-z0-9]+|adcx|adox|rdrand|rdseed|extrq|insertq|movnts[sd]|vpcmov|vprot[bwdq]|vpperm|vpsh[al][bwdq]|vfrcz[a-z0-9]+|blc[a-z0-9]+|blsfill|blsic|t1mskc|tzmsk|xbegin|xend|xabort|xtest|vpdp[bw][su][a-z0-9]*|vpmadd52[hl]uq|vcvtne[a-z0-9]*|vbcstne[a-z0-9]+|vdpbf16ps|vpermi2b|vpermt2b|vpermb|vpmultishiftqb|vpcompress[bw]|vpexpand[bw]|vpsh[lr]dv?[wdq]|vpshufbitqmb|vpopcnt[bwdq]|vp2intersect[dq]|cmp[a-z]+xadd|prefetchit[01]|aadd|aand|aor|axor|pf[a-z0-9]+|femms)( |$)]])

# The records above as check-instructions.cmake reads them: the levels in order, the baseline first,
# and the extensions with each one's level.
set(records "# Written from cmake/levels.cmake when configuring.\n")
set(STRKIT_LEVELS_IN_ORDER baseline ${STRKIT_KNOWN_LEVELS} beyond)
string(APPEND records "set(STRKIT_LEVELS_IN_ORDER ${STRKIT_LEVELS_IN_ORDER})\n")
string(APPEND records "set(STRKIT_EXTENSIONS ${STRKIT_EXTENSIONS})\n")
foreach(index IN LISTS STRKIT_EXTENSIONS)
    string(APPEND records "set(STRKIT_EXTENSION_${index}_LEVEL ${STRKIT_EXTENSION_${index}_LEVEL})\n"
        "set(STRKIT_EXTENSION_${index}_NAME [==[${STRKIT_EXTENSION_${index}_NAME}]==])\n"
        "set(STRKIT_EXTENSION_${index}_INSTRUCTIONS [==[${STRKIT_EXTENSION_${index}_INSTRUCTIONS}]==])\n")
endforeach()
set(STRKIT_EXTENSION_RECORDS "${PROJECT_BINARY_DIR}/cmake/level-extensions.cmake")
file(CONFIGURE OUTPUT "${STRKIT_EXTENSION_RECORDS}" CONTENT "${records}" @ONLY)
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

# The command that runs a program with the build of LEVEL (one of STRKIT_LEVELS, or "" for the
# baseline) that the loader takes, held to the CPU's flags: tests/support/at-level.sh.
function(strkit_at_level level out)
    strkit_level_name("${level}" level)
    set(flags ${STRKIT_LEVEL_${level}_CPUINFO})
    if(NOT flags)
        set(flags none)
    endif()
    list(JOIN flags "," flags)
    set(${out} sh "${PROJECT_SOURCE_DIR}/tests/support/at-level.sh" ${level} ${flags} PARENT_SCOPE)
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
    set(options ${ARGN})
    if(ARGV1 STREQUAL "TRY")
        list(REMOVE_AT options 0)
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${options} -dM -E -x c++ /dev/null
        RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE error)
    if(NOT status EQUAL 0 AND ARGV1 STREQUAL "TRY")
        set(${out} "(not taken)" PARENT_SCOPE)
        return()
    elseif(NOT status EQUAL 0)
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
    if(macros STREQUAL "(not taken)")
        set(${out} "${macros}" PARENT_SCOPE)
        return()
    endif()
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
# The flag of FLAGS (a list of words) at INDEX, with the words it takes, into RUN, and the index
# after them into NEXT: words handed on one at a time the same way, each after its -Xclang
# (-Xclang -target-feature -Xclang +avx2), are one; else it is the shortest run of words that the
# compiler takes last on its command line, where a flag short of its argument has none to take
# (-D __AVX2__).
function(strkit_next_flag flags index run_out next_out)
    list(LENGTH flags count)
    list(GET flags ${index} word)
    set(run)
    if(word MATCHES "^(-Xclang|-Xpreprocessor|-Xassembler|-Xlinker|-mllvm)$")
        set(forwarder "${word}")
        while(index LESS count)
            list(GET flags ${index} word)
            if(NOT word STREQUAL forwarder)
                break()
            endif()
            list(SUBLIST flags ${index} 2 pair)
            list(APPEND run ${pair})
            math(EXPR index "${index} + 2")
        endwhile()
    else()
        while(index LESS count)
            list(GET flags ${index} word)
            list(APPEND run "${word}")
            math(EXPR index "${index} + 1")
            execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -x c++ /dev/null ${run}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
            if(status EQUAL 0)
                break()
            endif()
        endwhile()
    endif()
    set(${run_out} "${run}" PARENT_SCOPE)
    set(${next_out} ${index} PARENT_SCOPE)
endfunction()
foreach(level IN ITEMS baseline ${STRKIT_KNOWN_LEVELS})
    strkit_level_isa_options(${level} options)
    set(STRKIT_LEVEL_${level}_OPTIONS ${options})
    strkit_isa_macros(own ${options})
    strkit_isa_macros(with_flags ${builder_flags} ${options})
    if(NOT own STREQUAL with_flags)
        set(culprits)
        list(LENGTH builder_flags count)
        set(next 0)
        while(next LESS count)
            strkit_next_flag("${builder_flags}" ${next} run next)
            strkit_isa_macros(with_run TRY ${run} ${options})
            if(NOT own STREQUAL with_run)
                list(JOIN run " " run)
                list(APPEND culprits "${run}")
            endif()
        endwhile()
        list(JOIN culprits ", " culprits)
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
