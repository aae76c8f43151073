# cmake -DFILE=FILE -DLEVEL=LEVEL -DRECORDS=level-extensions.cmake -DOBJDUMP=objdump -DREADELF=readelf
#       [-DKEEP=ON] -P check-instructions.cmake:
# fails, naming the extension and its first instruction, where FILE (a library, an archive or an
# object) holds an instruction of an extension above LEVEL, or is marked as needing a level above
# it (the "x86 ISA needed" note a linker's -z x86-64-v3 writes, on which the loader refuses it).
# Whatever reaches the compiler, the assembler or the linker (a builder's flags, a forced include's
# pragma, a compiler wrapper), a build of the library runs on every CPU the loader gives it to. A
# file that fails is removed, so that the next build makes it again, unless KEEP is on.
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/tool-output.cmake")
include("${RECORDS}")
if(LEVEL STREQUAL "")
    set(LEVEL baseline)
endif()
list(FIND STRKIT_LEVELS_IN_ORDER "${LEVEL}" rank)
if(rank LESS 0)
    message(FATAL_ERROR "check-instructions: ${LEVEL} is no level (${STRKIT_LEVELS_IN_ORDER})")
endif()

strkit_tool_output(code "${OBJDUMP}" -d --insn-width=16 "${FILE}")
# One list item for each instruction, "BYTES | MNEMONIC OPERANDS", without prefixes. (A ';' or a
# bracket would cut or join CMake's list items; AT&T syntax has none outside symbols' names.)
string(REGEX REPLACE "[][;]" "_" code "${code}")
string(REGEX MATCHALL "[^\n]+" lines "${code}")
set(instructions ${lines})
list(FILTER instructions INCLUDE REGEX "^ *[0-9a-f]+:\t[0-9a-f ]+\t")
list(TRANSFORM instructions REPLACE "^ *[0-9a-f]+:\t([0-9a-f ]*[0-9a-f]) *\t(.*)$" "\\1 | \\2")
list(TRANSFORM instructions REPLACE
    "\\| ((lock|rep|repz|repnz|repe|repne|notrack|bnd|data16|addr32|[c-gs]s) +)+" "| ")
list(LENGTH instructions count)
if(count EQUAL 0)
    # Every build holds machine code: reading none means objdump's format is not what this reads.
    message(FATAL_ERROR "check-instructions: read no instruction in ${FILE} (${OBJDUMP} -d)")
endif()

set(found)
foreach(index IN LISTS STRKIT_EXTENSIONS)
    list(FIND STRKIT_LEVELS_IN_ORDER "${STRKIT_EXTENSION_${index}_LEVEL}" extension_rank)
    if(extension_rank LESS_EQUAL rank)
        continue()
    endif()
    set(matching ${instructions})
    list(FILTER matching INCLUDE REGEX "${STRKIT_EXTENSION_${index}_INSTRUCTIONS}")
    list(LENGTH matching n)
    if(n GREATER 0)
        list(GET matching 0 first)
        string(REGEX REPLACE " +" " " first "${first}")
        set(plural s)
        if(n EQUAL 1)
            set(plural "")
        endif()
        list(APPEND found "${n} instruction${plural} of ${STRKIT_EXTENSION_${index}_NAME} (${STRKIT_EXTENSION_${index}_LEVEL}), the first ${first}")
    endif()
endforeach()

strkit_tool_output(notes "${READELF}" -n "${FILE}")
string(REGEX MATCHALL "x86 ISA needed: [^\n]*" needed "${notes}")
foreach(note IN LISTS needed)
    string(REGEX REPLACE "^x86 ISA needed: " "" note "${note}")
    string(REPLACE ", " ";" note "${note}")
    foreach(level IN LISTS note)
        string(REGEX REPLACE "^x86-64-baseline$" "baseline" level "${level}")
        list(FIND STRKIT_LEVELS_IN_ORDER "${level}" needed_rank)
        if(needed_rank GREATER rank OR needed_rank LESS 0)
            list(APPEND found "a note that it needs ${level} (\"x86 ISA needed\", which a link flag such as -z ${level} writes and on which the loader refuses the file where the CPU lacks that level)")
        endif()
    endforeach()
endforeach()

if(found)
    if(NOT KEEP)
        file(REMOVE "${FILE}")
    endif()
    list(JOIN found "; " found)
    message(FATAL_ERROR "${FILE} is built for ${LEVEL}, yet holds ${found}. Something that reached the "
        "compiler, the assembler or the linker changed its instruction set (a -m or -march flag, -Wa,-msse2avx, "
        "a forced include's #pragma GCC target, a compiler wrapper's options, -z x86-64-v<N>): leave it out "
        "of the flags that build strkit")
endif()
