# Run by CPack after it has made the packages (CPACK_POST_BUILD_SCRIPTS), for each .deb file:
# - the packages in CPACK_STRKIT_MULTIARCH_SAME get "Multi-Arch: same" in their control file, which
#   this CPack cannot write itself;
# - the packages in CPACK_STRKIT_LDCONFIG_TRIGGER lose the postinst and postrm that CPack writes to
#   call ldconfig, which their trigger does instead (lintian: maintscript-calls-ldconfig);
# - CPack writes the three members with the modes and times of its own temporary files, so the
#   builder's umask and clock would show; ar's deterministic mode rewrites them as 0644, owner 0,
#   time 0, in the order dpkg requires.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "/([^/_]+)_[^/]*\\.deb$")
        continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(members "${package}.members")
    file(REMOVE_RECURSE "${members}")
    file(MAKE_DIRECTORY "${members}/control")
    execute_process(COMMAND "${CPACK_STRKIT_AR}" x "${package}" WORKING_DIRECTORY "${members}"
        COMMAND_ERROR_IS_FATAL ANY)
    if(name IN_LIST CPACK_STRKIT_MULTIARCH_SAME OR name IN_LIST CPACK_STRKIT_LDCONFIG_TRIGGER)
        execute_process(COMMAND tar -xzf ../control.tar.gz WORKING_DIRECTORY "${members}/control"
            COMMAND_ERROR_IS_FATAL ANY)
        if(name IN_LIST CPACK_STRKIT_MULTIARCH_SAME)
            file(READ "${members}/control/control" control)
            string(REGEX REPLACE "(^|\n)(Architecture: [^\n]*\n)" "\\1\\2Multi-Arch: same\n" control "${control}")
            file(WRITE "${members}/control/control" "${control}")
        endif()
        if(name IN_LIST CPACK_STRKIT_LDCONFIG_TRIGGER)
            file(REMOVE "${members}/control/postinst" "${members}/control/postrm")
        endif()
        set(time 0)
        if(DEFINED ENV{SOURCE_DATE_EPOCH})
            set(time "$ENV{SOURCE_DATE_EPOCH}")
        endif()
        execute_process(
            COMMAND tar --sort=name --mtime=@${time} --owner=0 --group=0 --numeric-owner
                    --mode=u+rw,go=rX -cf - .
            COMMAND gzip -9n
            WORKING_DIRECTORY "${members}/control" OUTPUT_FILE "${members}/control.tar.gz"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
    file(REMOVE "${package}")
    execute_process(COMMAND "${CPACK_STRKIT_AR}" rcD "${package}" debian-binary control.tar.gz data.tar.gz
        WORKING_DIRECTORY "${members}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${members}")
endforeach()
