# cmake -DBUILD_DIR=... -DPROGRAMS=ON|OFF -P check-install.cmake: installs the parent's build and
# checks what strkit put there. Without its programs, nothing; with them, its documents under its
# own name, not the parent's, and nothing in a component that the parent might name (runtime).
function(install_into prefix)
    file(REMOVE_RECURSE "${prefix}")
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}" ${ARGN}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endfunction()

function(expect_nothing_in prefix what)
    if(EXISTS "${prefix}")
        file(GLOB_RECURSE files RELATIVE "${prefix}" "${prefix}/*")
        message(FATAL_ERROR "${what} installed: ${files}")
    endif()
endfunction()

install_into("${BUILD_DIR}/installed")
if(NOT PROGRAMS)
    expect_nothing_in("${BUILD_DIR}/installed" "strkit, not asked to,")
    return()
endif()
if(NOT EXISTS "${BUILD_DIR}/installed/share/doc/strkit/LICENSE" OR EXISTS "${BUILD_DIR}/installed/share/doc/strkit_parent")
    file(GLOB_RECURSE documents RELATIVE "${BUILD_DIR}/installed" "${BUILD_DIR}/installed/share/doc/*")
    message(FATAL_ERROR "strkit's documents are not in share/doc/strkit alone: ${documents}")
endif()
install_into("${BUILD_DIR}/runtime-installed" --component runtime)
expect_nothing_in("${BUILD_DIR}/runtime-installed" "the component runtime")
