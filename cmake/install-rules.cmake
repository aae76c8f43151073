# Install rules, in three components that the packages follow: runtime (libstrkit.so and its builds
# for newer levels), development (headers, archive, modules, pkg-config file, CMake package, manual
# section 3) and programs (strdemo, threaddemo, manual section 1).
include(CMakePackageConfigHelpers)

set(package strkit)
set(STRKIT_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/${package}"
    CACHE STRING "Where the CMake package files are installed, below the prefix")
set(STRKIT_INSTALL_MODULEDIR "${CMAKE_INSTALL_LIBDIR}/${package}")

install(TARGETS strkit EXPORT strkitTargets
    LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT runtime)
foreach(level IN LISTS STRKIT_HWCAPS_LEVELS)
    strkit_library_target(${level} target)
    strkit_library_subdir(${level} subdir)
    install(TARGETS ${target} LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/${subdir}" COMPONENT runtime)
endforeach()

install(TARGETS strkit_static EXPORT strkitTargets
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT development)
# mystr.h is a generic name for the system's include directory: the headers go to a directory of
# the package's own, which the compile flags name, so programs still write #include <mystr.h>.
install(FILES string/mystr.h string/mystrbuf.h "${STRKIT_GENERATED_INCLUDE_DIR}/strkit_version.h" DESTINATION "${STRKIT_INSTALL_INCLUDEDIR}" COMPONENT development)
get_property(modules GLOBAL PROPERTY STRKIT_MODULES)
install(FILES ${modules} DESTINATION "${STRKIT_INSTALL_MODULEDIR}" COMPONENT development)

# The manual, strkit(3) with a link under each operation's name, strdemo(1) and threaddemo(1),
# compressed as Debian has them (gzip -9n: no name or time in the file).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(STRKIT_DOC_DIR "${PROJECT_BINARY_DIR}/doc")
file(MAKE_DIRECTORY "${STRKIT_DOC_DIR}")
set(compressed)
foreach(source man/strkit.3 man/strdemo.1 man/threaddemo.1)
    cmake_path(GET source FILENAME name)
    set(output "${STRKIT_DOC_DIR}/${name}.gz")
    add_custom_command(OUTPUT "${output}"
        COMMAND "${GZIP_PROGRAM}" -9nc "${PROJECT_SOURCE_DIR}/${source}" > "${output}"
        DEPENDS "${PROJECT_SOURCE_DIR}/${source}")
    list(APPEND compressed "${output}")
endforeach()
add_custom_target(strkit_docs ALL DEPENDS ${compressed})
set(manpages3 "${STRKIT_DOC_DIR}/strkit.3.gz")
foreach(operation IN LISTS STRKIT_UNITS)
    file(CREATE_LINK strkit.3.gz "${STRKIT_DOC_DIR}/${operation}.3.gz" SYMBOLIC)
    list(APPEND manpages3 "${STRKIT_DOC_DIR}/${operation}.3.gz")
endforeach()
install(FILES ${manpages3} DESTINATION "${CMAKE_INSTALL_MANDIR}/man3" COMPONENT development)

# pkg-config, with an absolute prefix, so that pkg-config leaves out the system's own directories;
# a moved tree is used with pkg-config --define-prefix. The prefix is the install's own, written
# when installing (cmake --install --prefix changes it); an absolute libdir or includedir is named
# as it is.
set(pc_libdir "${CMAKE_INSTALL_LIBDIR}")
set(pc_includedir "${STRKIT_INSTALL_INCLUDEDIR}")
foreach(dir pc_libdir pc_includedir)
    if(NOT IS_ABSOLUTE "${${dir}}")
        set(${dir} "\${prefix}/${${dir}}")
    endif()
endforeach()
# Each install writes its own copy in a folder of its own and installs that, so that two installs
# from one build tree at once (to two prefixes) never take each other's.
set(pc_prefix "@pc_prefix@") # for the install
configure_file(cmake/strkit.pc.in "${PROJECT_BINARY_DIR}/strkit.pc.in" @ONLY)
set(pc_destination "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
if(NOT IS_ABSOLUTE "${pc_destination}")
    set(pc_destination "\${CMAKE_INSTALL_PREFIX}/${pc_destination}")
endif()
install(CODE "set(pc_prefix \"\${CMAKE_INSTALL_PREFIX}\")
    string(RANDOM LENGTH 12 pc_install)
    set(pc_folder \"${PROJECT_BINARY_DIR}/pkgconfig-installs/\${pc_install}\")
    configure_file(\"${PROJECT_BINARY_DIR}/strkit.pc.in\" \"\${pc_folder}/strkit.pc\" @ONLY)
    file(INSTALL DESTINATION \"${pc_destination}\" TYPE FILE
        FILES \"\${pc_folder}/strkit.pc\")
    file(REMOVE_RECURSE \"\${pc_folder}\")"
    COMPONENT development)

# CMake package: strkit::strkit (libstrkit.so) and strkit::strkit_static (libstrkit.a).
install(EXPORT strkitTargets NAMESPACE strkit:: DESTINATION "${STRKIT_INSTALL_CMAKEDIR}" COMPONENT development)
configure_package_config_file(cmake/strkitConfig.cmake.in "${PROJECT_BINARY_DIR}/strkitConfig.cmake"
    INSTALL_DESTINATION "${STRKIT_INSTALL_CMAKEDIR}"
    PATH_VARS STRKIT_INSTALL_MODULEDIR)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/strkitConfigVersion.cmake"
    COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/strkitConfig.cmake" "${PROJECT_BINARY_DIR}/strkitConfigVersion.cmake"
    DESTINATION "${STRKIT_INSTALL_CMAKEDIR}" COMPONENT development)

if(STRKIT_BUILD_PROGRAMS)
    install(TARGETS strkit_strdemo strkit_threaddemo RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT programs)
    install(FILES "${STRKIT_DOC_DIR}/strdemo.1.gz" "${STRKIT_DOC_DIR}/threaddemo.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT programs)
endif()

# The licence and the changes, for a plain install (and the tarball); each Debian package has its
# own copyright and changelog instead (cmake/packaging.cmake).
install(FILES LICENSE CHANGELOG.md DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT documentation)

# Packaging is strkit's own only as the top-level project; a parent packages what it installs.
if(PROJECT_IS_TOP_LEVEL)
    include(cmake/packaging.cmake)
endif()

# The install makes its directories with mkdir, so the builder's umask takes from them what it
# takes (077: root's alone, and another user's loader passes glibc-hwcaps/ by); files get their
# modes from install() itself. Last, every directory on the way to an installed file, from the
# staging root (DESTDIR, as the packages' is) or else from the prefix itself, is made readable and
# searchable by everyone. Nothing is taken away from a directory that was there before.
install(CODE [[
    set(top "$ENV{DESTDIR}")
    if(top STREQUAL "")
        cmake_path(GET CMAKE_INSTALL_PREFIX PARENT_PATH top)
    endif()
    set(directories)
    foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES) # below the prefix, without DESTDIR
        cmake_path(GET file PARENT_PATH directory)
        set(directory "$ENV{DESTDIR}${directory}")
        cmake_path(IS_PREFIX top "${directory}" NORMALIZE below_top)
        while(below_top AND NOT directory STREQUAL top)
            list(APPEND directories "${directory}")
            cmake_path(GET directory PARENT_PATH directory)
            cmake_path(IS_PREFIX top "${directory}" NORMALIZE below_top)
        endwhile()
    endforeach()
    list(REMOVE_DUPLICATES directories)
    if(directories)
        execute_process(COMMAND chmod go+rx ${directories} COMMAND_ERROR_IS_FATAL ANY)
    endif()
]] ALL_COMPONENTS)
