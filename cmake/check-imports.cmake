# cmake -DLIBRARY=FILE -DIMPORTS=NAME,... -DNM=nm -DOBJDUMP=objdump [-DBUILDER_FLAGS=...] -P
# check-imports.cmake: fails, naming them, on each symbol FILE refers to but the IMPORTS (weak
# references too, which -z defs never reports: a weak reference to a missing symbol links, and
# reads null at run time) and on each library it needs but the C library (libstdc++, libm,
# libgcc_s; the loader, for __tls_get_addr). BUILDER_FLAGS: the builder's link flags, which the
# message blames where one of them names a library it needs (-lm, say, after --no-as-needed).
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/tool-output.cmake")
string(REPLACE "," ";" imports "${IMPORTS}")
strkit_tool_output(symbols "${NM}" -D -P --undefined-only "${LIBRARY}")
string(REGEX MATCHALL "[^\n]+" symbols "${symbols}")
set(unexpected)
foreach(line IN LISTS symbols)
    string(REGEX REPLACE "^([^ @]+)[^ ]* ([^ ]+).*" "\\1;\\2" symbol "${line}")
    list(GET symbol 0 name)
    list(GET symbol 1 type)
    if(NOT name IN_LIST imports)
        if(type STREQUAL "w" OR type STREQUAL "v")
            set(name "${name} (weak)")
        endif()
        list(APPEND unexpected "${name}")
    endif()
endforeach()
strkit_tool_output(headers "${OBJDUMP}" -p "${LIBRARY}")
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
list(TRANSFORM needed REPLACE "NEEDED +" "")
list(REMOVE_ITEM needed libc.so.6)
if(unexpected OR needed)
    # Not left behind, where the next build would take it as made.
    file(REMOVE "${LIBRARY}")
    set(what)
    if(unexpected)
        list(JOIN unexpected ", " unexpected)
        list(APPEND what "symbols ${unexpected}")
    endif()
    if(needed)
        list(JOIN needed ", " needed)
        list(APPEND what "libraries ${needed}")
    endif()
    list(JOIN what "; " what)
    separate_arguments(builder_flags UNIX_COMMAND "${BUILDER_FLAGS}")
    set(blamed)
    foreach(library IN LISTS needed)
        string(REGEX REPLACE "^lib([^.]+)[.]so.*" "\\1" name "${library}")
        if("-l${name}" IN_LIST builder_flags OR "-Wl,-l${name}" IN_LIST builder_flags)
            list(APPEND blamed "-l${name} (${library})")
        endif()
    endforeach()
    if(blamed)
        list(JOIN blamed ", " blamed)
        message(FATAL_ERROR "The library needs what the builder's link flags add: ${blamed}, in "
            "\"${BUILDER_FLAGS}\". The library needs the C library alone: leave those out of "
            "LDFLAGS or CMAKE_SHARED_LINKER_FLAGS (${what})")
    endif()
    message(FATAL_ERROR "The library refers to more than its units' records' IMPORTS (${IMPORTS}, in "
        "cmake/units.cmake): ${what}. A unit's new reference belongs in its record; if no unit's "
        "code makes it, a flag of the builder's does (the link flags: \"${BUILDER_FLAGS}\")")
endif()
