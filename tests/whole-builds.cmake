# Included by tests/CMakeLists.txt, in its scope: the tests that build strkit again in a folder of their own.

# A test that configures and builds strkit, or a parent project of it, in a folder of its own, with
# the builder's toolchain (builder_environment); the parallelism of its builds is the builder's
# (CMAKE_BUILD_PARALLEL_LEVEL, passed on from the environment): bash SCRIPT SOURCE_DIR WORK [ARG...].
# Labelled whole-build, as the subprojects' tests are: the presets' test runs leave them out but for
# the build-types workflow's, so that they run once.
function(strkit_configure_test name script work)
    add_test(NAME ${name}
        COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/${script}" "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/${work}"
                ${ARGN})
    strkit_label_tests(${name} LABELS whole-build)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300
        ENVIRONMENT "${builder_environment};STRKIT_INSTRUMENTED=${STRKIT_INSTRUMENTED}")
endfunction()

if(STRKIT_HAVE_BINUTILS)
    # STRKIT_MODULE_LEVEL builds the modules and the archive for a level, and the baseline library
    # stays baseline.
    strkit_configure_test(Build.ModuleLevel options/module-level.sh module-level)
    # STRKIT_VALGRIND: ON needs the header, OFF leaves the client request out.
    strkit_library_target(x86-64-v4 v4_target)
    strkit_library_subdir(x86-64-v4 v4_dir)
    strkit_configure_test(Build.ValgrindOption options/valgrind.sh valgrind-option ${v4_target} ${v4_dir})
    # The library links under the link flags distributions use, with each linker, and exports the
    # operations alone.
    strkit_configure_test(Build.Linkers options/linkers.sh linkers ${STRKIT_UNITS})
    # Nine builds of the library, with the builder's flags (-flto=auto, say).
    set_tests_properties(Build.Linkers PROPERTIES TIMEOUT 600)
endif()

# What configuring decides, and what it leaves to the builder's flags and presets.
strkit_configure_test(Build.Configure options/configure.sh configure ${STRKIT_KNOWN_LEVELS})

# strkit inside another project, with add_subdirectory and with FetchContent: the parent's own
# CMake asserts what it gets, and its tests run it. With the programs asked for, under the parent's
# strict warnings for everything.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(parent_warnings "-Weverything -Wno-c++98-compat -Wno-c++98-compat-pedantic -Wno-pre-c++14-compat -Wno-pre-c++17-compat -Werror")
else()
    set(parent_warnings "-Wall -Wextra -Wmissing-declarations -Werror")
endif()
foreach(mode add_subdirectory fetchcontent)
    if(mode STREQUAL "fetchcontent")
        set(with_fetchcontent ON)
    else()
        set(with_fetchcontent OFF)
    endif()
    foreach(form library programs)
        set(name Subproject.${mode})
        set(options)
        if(form STREQUAL "programs")
            string(APPEND name ".programs")
            set(options -DSTRKIT_PROGRAMS=ON -DSTRKIT_INSTALL=ON "-DCMAKE_C_FLAGS=${CMAKE_C_FLAGS} ${parent_warnings}"
                "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS} ${parent_warnings}")
        endif()
        add_test(NAME ${name}
            COMMAND "${CMAKE_CTEST_COMMAND}"
                --build-and-test "${CMAKE_CURRENT_SOURCE_DIR}/subproject"
                    "${CMAKE_CURRENT_BINARY_DIR}/subproject-${mode}-${form}"
                --build-generator "${CMAKE_GENERATOR}"
                --build-options "-DSTRKIT_SOURCE_DIR=${PROJECT_SOURCE_DIR}" -DWITH_FETCHCONTENT=${with_fetchcontent}
                    "-DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}" "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}" ${options}
                --test-command "${CMAKE_CTEST_COMMAND}" --output-on-failure --no-tests=error)
        set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${builder_environment}")
        strkit_label_tests(${name} LABELS whole-build)
    endforeach()
endforeach()
# By URL, with URL_HASH, from the last commit's source release.
add_test(NAME Subproject.fetchcontent-url
    COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/subproject/url.sh" "${PROJECT_SOURCE_DIR}"
        "${CMAKE_CURRENT_BINARY_DIR}/subproject-fetchcontent-url" "${CMAKE_CTEST_COMMAND}"
        --build-generator "${CMAKE_GENERATOR}")
set_tests_properties(Subproject.fetchcontent-url PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77
    ENVIRONMENT "${builder_environment}")
strkit_label_tests(Subproject.fetchcontent-url LABELS whole-build)

# Every build type, with the flags that distributions add, gives the same interface: the ELF, ABI
# and install tests (by label) in a build of each, Build.<type> (the build-types workflow).
# Distributions' optimisation levels are left to the build type, which then has the last word.
option(STRKIT_BUILD_TYPES "Test the interface of a build of each build type, with distributions' flags" OFF)
if(STRKIT_BUILD_TYPES)
    set(flags
        -flto=auto -fexceptions -fasynchronous-unwind-tables -fno-omit-frame-pointer
        -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3 -Wp,-D_GLIBCXX_ASSERTIONS
        -fstack-protector-all -fstack-clash-protection -fcf-protection -ftrivial-auto-var-init=zero)
    set(link_flags -flto=auto -Wl,-z,relro -Wl,-z,now -Wl,--as-needed)
    list(JOIN flags " " flags)
    list(JOIN link_flags " " link_flags)
    # A whole build of strkit of its own in the folder WORK, configured with the options after
    # LABELS and the build's compilers and generator, through the tests labelled LABELS (a regular
    # expression's alternatives) but those EXCLUDE names (another): Build.NAME.
    function(strkit_build_test name work labels)
        cmake_parse_arguments(PARSE_ARGV 3 arg "" "EXCLUDE" "")
        set(exclude)
        if(arg_EXCLUDE)
            set(exclude -E "${arg_EXCLUDE}")
        endif()
        add_test(NAME Build.${name}
            COMMAND "${CMAKE_CTEST_COMMAND}"
                --build-and-test "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/${work}"
                --build-generator "${CMAKE_GENERATOR}"
                --build-options ${arg_UNPARSED_ARGUMENTS}
                    "-DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}" "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}"
                --test-command "${CMAKE_CTEST_COMMAND}" -L "^(${labels})$" ${exclude} --no-tests=error
                    --output-on-failure)
        # One whole build at a time, with all the builder's parallelism: several at once, each
        # linking with the distributions' -flto=auto, ran a 24 GiB machine out of memory.
        set_tests_properties(Build.${name} PROPERTIES TIMEOUT 900 RESOURCE_LOCK strkit_whole_build
            ENVIRONMENT "${builder_environment}")
        strkit_label_tests(Build.${name} LABELS build-types)
    endfunction()
    foreach(type Debug Release RelWithDebInfo MinSizeRel)
        strkit_build_test(${type} build-${type} "elf|abi|install" -DCMAKE_BUILD_TYPE=${type})
        set_property(TEST Build.${type} APPEND PROPERTY ENVIRONMENT
            "CFLAGS=${CMAKE_C_FLAGS} ${flags}" "CXXFLAGS=${CMAKE_CXX_FLAGS} ${flags}"
            "LDFLAGS=${CMAKE_SHARED_LINKER_FLAGS} ${link_flags}")
    endforeach()
    # Builds for one level beside the baseline, and for none: every test of the library, the
    # install and the ELF files takes its levels from the build's list.
    foreach(levels x86-64-v3 none)
        set(list ${levels})
        if(levels STREQUAL "none")
            set(list "")
        endif()
        strkit_build_test(Levels.${levels} build-levels-${levels} "elf|abi|install|library"
            "-DSTRKIT_HWCAPS_LEVELS=${list}")
    endforeach()
    # Builders' -march (some distributions' x86-64-v3, a user's native): every build of the library
    # keeps its own level, which the ELF tests judge (a baseline build that took the flags' -v3
    # holds code of v2 and v3), and the programs take the builder's.
    # Feature flags too, which outlast a later -march: the programs take them, and so must run here
    # (BMI2, MOVBE and LZCNT where this CPU has them), while every build of the library keeps its
    # level's (cmake/levels.cmake).
    set(features "-mno-ssse3 -mno-sse4.2")
    file(READ /proc/cpuinfo cpu)
    if(cpu MATCHES " bmi2 " AND cpu MATCHES " movbe " AND cpu MATCHES " abm ")
        set(features "-mno-ssse3 -mbmi2 -mmovbe -mlzcnt -mpopcnt")
    endif()
    foreach(march x86-64-v3 native features)
        set(march_flags "-march=${march}")
        if(march STREQUAL "features")
            set(march_flags "${features}")
        endif()
        strkit_build_test(March.${march} build-march-${march} "elf|library|strdemo|install")
        set_property(TEST Build.March.${march} APPEND PROPERTY ENVIRONMENT
            "CFLAGS=${CMAKE_C_FLAGS} -O2 -g ${march_flags}" "CXXFLAGS=${CMAKE_CXX_FLAGS} -O2 -g ${march_flags}")
    endforeach()
    # Installs as packagers and users lay them out, where the build tree's programs must find the
    # library as the installed ones do, and the installed strdemo keeps its RUNPATH unless the
    # loader searches the libdir by itself: Fedora's libdir on Debian, absolute with an absolute
    # bindir (which the build takes as bin and lib64 below /usr, as if given so), and a libdir
    # outside the prefix.
    strkit_build_test(AbsoluteLibdir build-AbsoluteLibdir "elf|strdemo|install"
        -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=/usr/bin -DCMAKE_INSTALL_LIBDIR=/usr/lib64)
    # (Staged, a package whose libdir lies outside its prefix names that libdir as it is, and so
    # serves only where it is installed: the CMake consumers skip, saying so.)
    strkit_build_test(LibdirOutsidePrefix build-LibdirOutsidePrefix "elf|strdemo|install"
        -DCMAKE_INSTALL_PREFIX=/opt/sk -DCMAKE_INSTALL_LIBDIR=/srv/sk/lib)
    # The install directories that the README documents, elsewhere than their defaults.
    strkit_build_test(InstallDirs build-InstallDirs "install"
        -DSTRKIT_INSTALL_CMAKEDIR=share/cmake/strkit -DCMAKE_INSTALL_BINDIR=sbin)
    # Source and build folders whose paths hold a space, a ' and a $.
    add_test(NAME Build.Paths
        COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/options/paths.sh" "${PROJECT_SOURCE_DIR}"
                "${CMAKE_CURRENT_BINARY_DIR}/build-paths" "elf|install|library|strdemo")
    set_tests_properties(Build.Paths PROPERTIES TIMEOUT 900 ENVIRONMENT "${builder_environment}")
    strkit_label_tests(Build.Paths LABELS build-types)
    # Installs as packagers configure them, each staged below a DESTDIR of its own by the install
    # tests: a RUNPATH forbidden; and a build without optimisation (DEB_BUILD_OPTIONS=noopt), whose
    # programs are then not fortified.
    strkit_build_test(SkipInstallRpath build-SkipInstallRpath "elf|install" -DCMAKE_SKIP_INSTALL_RPATH=ON)
    strkit_build_test(NoOptimisation build-NoOptimisation "elf|install"
        -DCMAKE_BUILD_TYPE=None "-DCMAKE_C_FLAGS=-g -O0" "-DCMAKE_CXX_FLAGS=-g -O0")
endif()
