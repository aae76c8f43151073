# Included by tests/CMakeLists.txt, in its scope: the tests of the installed package.

# The installed package: installed with DESTDIR into a fresh directory, then used from outside the
# source tree, one face of it in each test (tests/install/).
set(dest "${CMAKE_CURRENT_BINARY_DIR}/installed")
set(checks "${CMAKE_CURRENT_SOURCE_DIR}/install")
set(level_dirs)
foreach(level IN LISTS STRKIT_HWCAPS_LEVELS)
    strkit_library_subdir(${level} subdir)
    list(APPEND level_dirs "${level}=${subdir}")
endforeach()
list(JOIN level_dirs " " level_dirs)
list(JOIN STRKIT_TRACED_PROGRAM_UNITS " " traced_units)
set(install_environment ${builder_environment} "STRKIT_CONSUMER_FLAGS=${instrument_flags}" "STRKIT_UNITS=${units}"
    "STRKIT_TRACED_PROGRAM_UNITS=${traced_units}"
    "STRKIT_LEVEL_DIRS=${level_dirs}" "STRKIT_PREFIX=${CMAKE_INSTALL_PREFIX}" "STRKIT_BINDIR=${CMAKE_INSTALL_BINDIR}"
    "STRKIT_LIBDIR=${CMAKE_INSTALL_LIBDIR}" "STRKIT_INCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR}"
    "STRKIT_MANDIR=${CMAKE_INSTALL_MANDIR}" "STRKIT_DOCDIR=${CMAKE_INSTALL_DATAROOTDIR}/doc"
    "STRKIT_CMAKEDIR=${STRKIT_INSTALL_CMAKEDIR}"
    "STRKIT_SKIP_INSTALL_RPATH=${CMAKE_SKIP_INSTALL_RPATH}")
# A staged package whose libdir lies outside its prefix names that libdir as it is, and so serves
# only where it is installed: its CMake consumers cannot apply, and say so as they skip.
cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX "${CMAKE_INSTALL_FULL_LIBDIR}" NORMALIZE libdir_below_prefix)
function(strkit_install_consumer_test name)
    if(libdir_below_prefix)
        add_test(NAME ${name} COMMAND ${ARGN})
    else()
        add_test(NAME ${name} COMMAND sh -c "echo \"$0\"" "strkit: not applicable: the libdir \
(${CMAKE_INSTALL_FULL_LIBDIR}) lies outside the prefix (${CMAKE_INSTALL_PREFIX}), so the staged package \
serves only where it is installed")
        set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "strkit: not applicable")
    endif()
endfunction()
add_test(NAME Install.install COMMAND bash "${checks}/install.sh" "${PROJECT_BINARY_DIR}" "${dest}")
set_tests_properties(Install.install PROPERTIES FIXTURES_SETUP installed)
set(checks_of_installed Install.layout Install.cmake Install.parts)
add_test(NAME Install.layout COMMAND bash "${checks}/layout.sh" "${dest}")
# The package split in parts, each found and used alone.
strkit_install_consumer_test(Install.parts bash "${checks}/parts.sh" "${dest}" "${CMAKE_CURRENT_BINARY_DIR}/install-parts")
if(STRKIT_HAVE_BINUTILS)
    add_test(NAME Install.programs COMMAND bash "${checks}/programs.sh" "${dest}")
    list(APPEND checks_of_installed Install.programs)
endif()
if(MAN_PROGRAM)
    add_test(NAME Install.manual COMMAND bash "${checks}/manual.sh" "${dest}")
    list(APPEND checks_of_installed Install.manual)
endif()
if(GDB_PROGRAM)
    add_test(NAME Install.debugger COMMAND bash "${checks}/debugger.sh" "${dest}" $<TARGET_FILE:strkit_strdemo>
        "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}")
    set_tests_properties(Install.debugger PROPERTIES SKIP_RETURN_CODE 77)
    list(APPEND checks_of_installed Install.debugger)
endif()
list(APPEND install_environment "STRKIT_BUILD_FLAGS=${STRKIT_BUILDER_CXX_FLAGS}")
set(installs_of_their_own Install.umask)
if(PKG_CONFIG_PROGRAM)
    add_test(NAME Install.pkg-config
        COMMAND bash "${checks}/pkg-config.sh" "${dest}" "${CMAKE_CURRENT_BINARY_DIR}/consumer-pkg-config")
    list(APPEND checks_of_installed Install.pkg-config)
    list(APPEND installs_of_their_own Install.prefix)
    if(MESON_PROGRAM)
        add_test(NAME Install.meson
            COMMAND bash "${checks}/meson.sh" "${dest}" "${CMAKE_CURRENT_BINARY_DIR}/consumer-meson")
        list(APPEND checks_of_installed Install.meson)
    endif()
endif()
# A CMake project that finds the package, built with the build's compiler, and instrumented as it is.
cmake_path(ABSOLUTE_PATH STRKIT_INSTALL_CMAKEDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
    OUTPUT_VARIABLE cmake_package_dir)
strkit_install_consumer_test(Install.cmake
    "${CMAKE_CTEST_COMMAND}"
        --build-and-test "${CMAKE_CURRENT_SOURCE_DIR}/consumer" "${CMAKE_CURRENT_BINARY_DIR}/consumer"
        --build-generator "${CMAKE_GENERATOR}"
        --build-options "-Dstrkit_DIR=${dest}${cmake_package_dir}" "-DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}"
            "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
            "-DCMAKE_C_FLAGS=${CMAKE_C_FLAGS} ${instrument_flags}" "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS} ${instrument_flags}"
        --test-command "${CMAKE_CTEST_COMMAND}" --output-on-failure --no-tests=error)
set_tests_properties(${checks_of_installed} PROPERTIES FIXTURES_REQUIRED installed)

# No package_source: the release's sources are packaging/source-tarball.sh's (cmake/packaging.cmake),
# and the build tool makes that target from this file alone.
if(PROJECT_IS_TOP_LEVEL)
    add_test(NAME Install.NoSourcePackageOfTheWorkTree
        COMMAND sh -c "test ! -e \"$0/CPackSourceConfig.cmake\"" "${PROJECT_BINARY_DIR}")
    strkit_label_tests(Install.NoSourcePackageOfTheWorkTree)
endif()

# Installs of their own: elsewhere with --prefix, and under a umask that keeps everything private.
foreach(test IN LISTS installs_of_their_own)
    string(REPLACE "Install." "" check_name ${test})
    add_test(NAME ${test} COMMAND bash "${checks}/${check_name}.sh" "${PROJECT_BINARY_DIR}"
        "${CMAKE_CURRENT_BINARY_DIR}/install-${check_name}")
endforeach()
strkit_label_tests(Install.install ${checks_of_installed} ${installs_of_their_own})
set_tests_properties(Install.install ${checks_of_installed} ${installs_of_their_own}
    PROPERTIES ENVIRONMENT "${install_environment}")
