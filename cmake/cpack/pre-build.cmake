# Run by CPack after it has installed what it packs, before it packs it (CPACK_PRE_BUILD_SCRIPTS).

# Stripped as Debian's dh_strip strips: the programs and shared libraries of their symbol tables'
# unneeded parts and of the compiler's .comment and .note sections, the archive of its debug
# information only, deterministically. The object modules stay whole: a program's debugger reads
# them.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
    if(IS_SYMLINK "${file}")
        continue()
    elseif(file MATCHES "/bin/[^/]+$")
        set(options --remove-section=.comment --remove-section=.note)
    elseif(file MATCHES "\\.so$")
        set(options --remove-section=.comment --remove-section=.note --strip-unneeded)
    elseif(file MATCHES "\\.a$")
        set(options --strip-debug --remove-section=.comment --remove-section=.note --enable-deterministic-archives)
    else()
        continue()
    endif()
    execute_process(COMMAND "${CPACK_STRKIT_STRIP}" ${options} "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# A package's directories are 0755, as dh_fixperms makes them: CPack makes its staging folders
# under the builder's umask, and the install changes the modes of none that it did not make.
file(GLOB_RECURSE staged_directories LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
set(directories "${CPACK_TEMPORARY_DIRECTORY}")
foreach(path IN LISTS staged_directories)
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
        list(APPEND directories "${path}")
    endif()
endforeach()
file(CHMOD ${directories} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

# A .deb file puts the library below /usr, where the loader looks anyway: there its strdemo needs
# no RUNPATH, which Debian prefers. The tarball's keeps it, to run wherever it is unpacked.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT IS_ABSOLUTE "${CPACK_STRKIT_PC_FILE}")
    foreach(file IN LISTS staged)
        if(file MATCHES "/bin/strdemo$")
            file(RPATH_REMOVE FILE "${file}")
        endif()
    endforeach()
endif()

# The tarball is unpacked anywhere, so its strkit.pc names its directories from where the file lies,
# the prefix and each directory itself (so that pkg-config --define-prefix, which takes the prefix
# two folders up whatever the libdir, changes nothing); the .deb files keep the absolute prefix.
if(CPACK_GENERATOR STREQUAL "TGZ" AND NOT IS_ABSOLUTE "${CPACK_STRKIT_PC_FILE}")
    set(pc "${CPACK_TEMPORARY_DIRECTORY}/${CPACK_STRKIT_PC_FILE}")
    cmake_path(GET CPACK_STRKIT_PC_FILE PARENT_PATH up)
    string(REGEX REPLACE "[^/]+" ".." up "${up}")
    file(READ "${pc}" text)
    string(REGEX REPLACE "^prefix=[^\n]*" "prefix=\${pcfiledir}/${up}" text "${text}")
    string(REGEX REPLACE "\n(libdir|includedir)=\\\${prefix}" "\n\\1=\${pcfiledir}/${up}" text "${text}")
    file(WRITE "${pc}" "${text}")
endif()
