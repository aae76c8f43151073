# The x86-64 levels that the library is built for, and the names that follow from a level: every
# list of levels and every level's target, file and directory comes from here.

set(STRKIT_HWCAPS_LEVELS "x86-64-v2;x86-64-v3;x86-64-v4" CACHE STRING
    "x86-64 levels that libstrkit.so is also built for, in lib/glibc-hwcaps/<level>/")
set(STRKIT_MODULE_LEVEL "" CACHE STRING
    "x86-64 level of the object modules and libstrkit.a, as for -march (x86-64-v3, say); empty for the baseline")

# The levels the loader searches glibc-hwcaps/ for: a level by any other name would be built and
# installed where no loader looks.
set(STRKIT_KNOWN_LEVELS x86-64-v2 x86-64-v3 x86-64-v4)
list(JOIN STRKIT_KNOWN_LEVELS ", " known)
foreach(level IN LISTS STRKIT_HWCAPS_LEVELS)
    if(NOT level IN_LIST STRKIT_KNOWN_LEVELS)
        message(FATAL_ERROR "strkit: STRKIT_HWCAPS_LEVELS names \"${level}\", which is not a level "
            "the loader searches for; the levels are ${known}")
    endif()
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
