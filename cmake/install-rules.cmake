# Install rules, in components named after strkit, so that a parent's --component never picks
# them up: strkit_runtime (libstrkit.so and its builds for newer levels), strkit_development
# (headers, archive, modules, pkg-config file, CMake package, manual section 3), strkit_programs
# (strdemo, threaddemo, manual section 1) and strkit_documentation (the licence and the changes).
include(CMakePackageConfigHelpers)

set(package strkit)
set(STRKIT_INSTALL_MODULEDIR "${CMAKE_INSTALL_LIBDIR}/${package}")
# GNUInstallDirs names the docdir after the top-level project: a guest's documents go to its own.
if(PROJECT_IS_TOP_LEVEL)
    set(STRKIT_INSTALL_DOCDIR "${CMAKE_INSTALL_DOCDIR}")
else()
    set(STRKIT_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}")
endif()
set(pc_destination "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
# rwxr-xr-x: the directories the install makes, the libraries and the programs.
set(STRKIT_PUBLIC_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Before anything is installed, each component makes the directories on the way to its
# destinations, each 0755 as soon as it is made, whatever the umask (cmake/install/paths.cmake says
# why). Files get their modes from install() itself. The install-time code is in cmake/install/,
# each script run by install(SCRIPT) after an install(CODE) that sets its inputs.
set(hwcaps_destinations)
foreach(level IN LISTS STRKIT_HWCAPS_LEVELS)
    strkit_library_subdir(${level} subdir)
    list(APPEND hwcaps_destinations "${CMAKE_INSTALL_LIBDIR}/${subdir}")
endforeach()
set(strkit_runtime_destinations "${CMAKE_INSTALL_LIBDIR}" ${hwcaps_destinations})
set(strkit_development_destinations "${CMAKE_INSTALL_LIBDIR}" "${STRKIT_INSTALL_INCLUDEDIR}"
    "${STRKIT_INSTALL_MODULEDIR}" "${pc_destination}" "${STRKIT_INSTALL_CMAKEDIR}" "${CMAKE_INSTALL_MANDIR}/man3")
set(strkit_programs_destinations "${CMAKE_INSTALL_BINDIR}" "${CMAKE_INSTALL_MANDIR}/man1")
set(strkit_documentation_destinations "${STRKIT_INSTALL_DOCDIR}")
# Whether the install's libdir (below the prefix the install is given, --prefix included) is one
# that the loader searches by itself: there strdemo needs no RUNPATH and strkit.pc names its
# absolute prefix, which pkg-config leaves out of the flags. Anywhere else (a tarball, /opt,
# ~/.local, /usr/lib64 on Debian) both are relative to where they lie. The directories are the
# loader's own "system search path", as it lists them; CMake's implicit link directories are the
# linker's, which may name more (/usr/lib64 on Debian, whatever LIBRARY_PATH holds). A loader that
# does not answer (cross-compiling, a glibc before 2.33) searches nothing here: in doubt strdemo
# keeps its RUNPATH.
set(STRKIT_LOADER /lib64/ld-linux-x86-64.so.2)
set(loader_dirs)
if(NOT CMAKE_CROSSCOMPILING)
    execute_process(COMMAND "${STRKIT_LOADER}" --help OUTPUT_VARIABLE help ERROR_QUIET RESULT_VARIABLE result)
    if(result EQUAL 0)
        string(REGEX MATCHALL "\n  [^\n]+ \\(system search path\\)" lines "${help}")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^\n  (.+) \\(system search path\\)$" "\\1" dir "${line}")
            list(APPEND loader_dirs "${dir}")
        endforeach()
    endif()
endif()
install(CODE "set(strkit_public_permissions ${STRKIT_PUBLIC_PERMISSIONS})
    set(strkit_loader_dirs [==[${loader_dirs}]==])
    set(strkit_libdir [==[${CMAKE_INSTALL_LIBDIR}]==])" ALL_COMPONENTS)
install(SCRIPT "${PROJECT_SOURCE_DIR}/cmake/install/paths.cmake" ALL_COMPONENTS)
set(components strkit_runtime strkit_development strkit_documentation)
if(STRKIT_BUILD_PROGRAMS)
    list(APPEND components strkit_programs)
endif()
foreach(component IN LISTS components)
    install(CODE "set(strkit_destinations [==[${${component}_destinations}]==])" COMPONENT ${component})
    install(SCRIPT "${PROJECT_SOURCE_DIR}/cmake/install/directories.cmake" COMPONENT ${component})
endforeach()

# Every libstrkit.so is 0755, as CMake's and libtool's default is, and as rpm's find-debuginfo and
# brp-strip, which take executable files alone, need. CMake on Debian makes shared libraries 0644
# (CMAKE_INSTALL_SO_NO_EXE), which is Debian policy's mode, but dh_fixperms sets it there anyway.
install(TARGETS strkit EXPORT strkitTargets
    LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT strkit_runtime PERMISSIONS ${STRKIT_PUBLIC_PERMISSIONS})
foreach(level IN LISTS STRKIT_HWCAPS_LEVELS)
    strkit_library_target(${level} target)
    strkit_library_subdir(${level} subdir)
    install(TARGETS ${target} LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/${subdir}" COMPONENT strkit_runtime
        PERMISSIONS ${STRKIT_PUBLIC_PERMISSIONS})
endforeach()

install(TARGETS strkit_static EXPORT strkitStaticTargets
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT strkit_development)
# mystr.h is a generic name for the system's include directory: the headers go to a directory of
# the package's own, which the compile flags name, so programs still write #include <mystr.h>.
install(FILES string/mystr.h string/mystrbuf.h "${STRKIT_GENERATED_INCLUDE_DIR}/strkit_version.h" DESTINATION "${STRKIT_INSTALL_INCLUDEDIR}" COMPONENT strkit_development)
get_property(modules GLOBAL PROPERTY STRKIT_MODULES)
install(FILES ${modules} DESTINATION "${STRKIT_INSTALL_MODULEDIR}" COMPONENT strkit_development)

# The manual, strkit(3) with a link under each operation's name, strdemo(1) and threaddemo(1), with
# the project's version and the date of the sources (SOURCE_DATE_EPOCH, as a distribution's build
# sets it) or else of the release. Uncompressed: a packager's tools compress them (dh_compress,
# brp-compress).
set(STRKIT_MANUAL_DATE "${STRKIT_RELEASE_DATE}")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    string(TIMESTAMP STRKIT_MANUAL_DATE "%Y-%m-%d" UTC)
endif()
set(STRKIT_DOC_DIR "${PROJECT_BINARY_DIR}/doc")
foreach(page strkit.3 strdemo.1 threaddemo.1)
    configure_file("man/${page}" "${STRKIT_DOC_DIR}/${page}" @ONLY)
endforeach()
set(manpages3 "${STRKIT_DOC_DIR}/strkit.3")
foreach(operation IN LISTS STRKIT_UNITS)
    file(CREATE_LINK strkit.3 "${STRKIT_DOC_DIR}/${operation}.3" SYMBOLIC)
    list(APPEND manpages3 "${STRKIT_DOC_DIR}/${operation}.3")
endforeach()
install(FILES ${manpages3} DESTINATION "${CMAKE_INSTALL_MANDIR}/man3" COMPONENT strkit_development)

# pkg-config: the prefix is written when installing (cmake --install --prefix changes it), the
# install's own where the system searches its libdir, so that pkg-config leaves the system's
# directories out of the flags, and elsewhere relative to the file's own folder (${pcfiledir}), so
# that the tree works wherever it is moved or unpacked. An absolute libdir or includedir is named as
# it is, and then the prefix too. pkg-config splits the flags at white space and writes them for
# the shell to take back (eval): a space in a path is escaped in the file, as pkg-config escapes
# one in ${pcfiledir}.
set(pc_libdir "${CMAKE_INSTALL_LIBDIR}")
set(pc_includedir "${STRKIT_INSTALL_INCLUDEDIR}")
foreach(dir pc_libdir pc_includedir)
    if(IS_ABSOLUTE "${${dir}}")
        string(REPLACE " " "\\ " ${dir} "${${dir}}")
    else()
        set(${dir} "\${prefix}/${${dir}}")
    endif()
endforeach()
# The prefix is the install's, written by cmake/install/pkg-config.cmake.
set(pc_prefix "@pc_prefix@")
configure_file(cmake/strkit.pc.in "${PROJECT_BINARY_DIR}/strkit.pc.in" @ONLY)
set(pc_up "${pc_destination}")
string(REGEX REPLACE "[^/]+" ".." pc_up "${pc_up}")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${STRKIT_INSTALL_INCLUDEDIR}")
    set(pc_up "")
endif()
install(CODE "set(strkit_pc_up [==[${pc_up}]==])
    set(strkit_pc_template [==[${PROJECT_BINARY_DIR}/strkit.pc.in]==])
    set(strkit_pc_installs [==[${PROJECT_BINARY_DIR}/pkgconfig-installs]==])
    set(strkit_pc_destination [==[${pc_destination}]==])" COMPONENT strkit_development)
install(SCRIPT "${PROJECT_SOURCE_DIR}/cmake/install/pkg-config.cmake" COMPONENT strkit_development)

# CMake package: strkit::strkit (libstrkit.so) and strkit::strkit_static (libstrkit.a), each in an
# export file of its own, so that the package serves with the shared library alone.
install(EXPORT strkitTargets NAMESPACE strkit:: DESTINATION "${STRKIT_INSTALL_CMAKEDIR}" COMPONENT strkit_development)
install(EXPORT strkitStaticTargets NAMESPACE strkit:: DESTINATION "${STRKIT_INSTALL_CMAKEDIR}"
    COMPONENT strkit_development)
list(TRANSFORM STRKIT_UNITS REPLACE ".+" "\${strkit_MODULE_DIR}/\\0.o" OUTPUT_VARIABLE STRKIT_CONFIG_MODULES)
list(TRANSFORM STRKIT_TRACED_PROGRAM_UNITS REPLACE ".+" "\${strkit_MODULE_DIR}/\\0.o"
    OUTPUT_VARIABLE STRKIT_CONFIG_TRACED_MODULES)
configure_package_config_file(cmake/strkitConfig.cmake.in "${PROJECT_BINARY_DIR}/strkitConfig.cmake"
    INSTALL_DESTINATION "${STRKIT_INSTALL_CMAKEDIR}"
    PATH_VARS STRKIT_INSTALL_MODULEDIR)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/strkitConfigVersion.cmake"
    COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/strkitConfig.cmake" "${PROJECT_BINARY_DIR}/strkitConfigVersion.cmake"
    DESTINATION "${STRKIT_INSTALL_CMAKEDIR}" COMPONENT strkit_development)

if(STRKIT_BUILD_PROGRAMS)
    install(TARGETS strkit_strdemo strkit_threaddemo RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT strkit_programs)
    install(FILES "${STRKIT_DOC_DIR}/strdemo.1" "${STRKIT_DOC_DIR}/threaddemo.1"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT strkit_programs)
    # Installed into a directory that the loader searches anyway, or with CMAKE_SKIP_INSTALL_RPATH,
    # strdemo has no RUNPATH (cmake/install/strdemo-rpath.cmake). The prefix is the install's.
    install(CODE "set(strkit_skip_rpath [==[${CMAKE_SKIP_INSTALL_RPATH}]==])
        set(strkit_strdemo [==[${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:strkit_strdemo>]==])"
        COMPONENT strkit_programs)
    install(SCRIPT "${PROJECT_SOURCE_DIR}/cmake/install/strdemo-rpath.cmake" COMPONENT strkit_programs)
endif()

# The licence and the changes, for a plain install (and the tarball); each Debian package has its
# own copyright and changelog instead (packaging/debian).
install(FILES LICENSE CHANGELOG.md DESTINATION "${STRKIT_INSTALL_DOCDIR}" COMPONENT strkit_documentation)

# Packaging is strkit's own only as the top-level project; a parent packages what it installs.
if(PROJECT_IS_TOP_LEVEL)
    include(cmake/packaging.cmake)
endif()
