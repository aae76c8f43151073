# Run by CPack after it has made the packages (CPACK_POST_BUILD_SCRIPTS). CPack writes each .deb's
# three members with the modes and times of its own temporary files, so the builder's umask and
# clock would show in the package; ar's deterministic mode rewrites them as 0644, owner 0, time 0,
# in the order dpkg requires.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(members "${package}.members")
    file(REMOVE_RECURSE "${members}")
    file(MAKE_DIRECTORY "${members}")
    execute_process(COMMAND "${CPACK_STRKIT_AR}" x "${package}" WORKING_DIRECTORY "${members}"
        COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB control RELATIVE "${members}" "${members}/control.tar.*")
    file(GLOB data RELATIVE "${members}" "${members}/data.tar.*")
    file(REMOVE "${package}")
    execute_process(COMMAND "${CPACK_STRKIT_AR}" rcD "${package}" debian-binary ${control} ${data}
        WORKING_DIRECTORY "${members}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${members}")
endforeach()
