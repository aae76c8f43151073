include(CMakePackageConfigHelpers)

set(package strkit)
set(STRKIT_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/${package}"
    CACHE STRING "Where the CMake package files are installed, below the prefix")
set(STRKIT_INSTALL_MODULEDIR "${CMAKE_INSTALL_LIBDIR}/${package}")

# The installed programs find libstrkit.so relative to themselves.
cmake_path(RELATIVE_PATH CMAKE_INSTALL_LIBDIR BASE_DIRECTORY "${CMAKE_INSTALL_BINDIR}"
    OUTPUT_VARIABLE libdir_from_bindir)
set_target_properties(strdemo PROPERTIES INSTALL_RPATH "$ORIGIN/${libdir_from_bindir}")

install(TARGETS strkit strkit_static EXPORT strkitTargets
    LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}")
# The builds for newer x86-64 levels, where the loader looks for them.
foreach(level IN LISTS STRKIT_HWCAPS_LEVELS)
    install(TARGETS strkit_${level} LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/glibc-hwcaps/${level}")
endforeach()
install(TARGETS strdemo threaddemo RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES string/mystr.h string/mystrbuf.h DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
get_property(modules GLOBAL PROPERTY STRKIT_MODULES)
install(FILES ${modules} DESTINATION "${STRKIT_INSTALL_MODULEDIR}")

# Manual: strkit(3), with a link under each operation's name.
set(man3 "${PROJECT_BINARY_DIR}/man3")
file(MAKE_DIRECTORY "${man3}")
set(manpages "${PROJECT_SOURCE_DIR}/man/strkit.3")
foreach(operation mystrlen mystrcpy mystrcmp mystrrev)
    file(CREATE_LINK strkit.3 "${man3}/${operation}.3" SYMBOLIC)
    list(APPEND manpages "${man3}/${operation}.3")
endforeach()
install(FILES ${manpages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man3")

# pkg-config: the prefix is found from the .pc file's own place, so the tree can move.
cmake_path(RELATIVE_PATH CMAKE_INSTALL_PREFIX BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig"
    OUTPUT_VARIABLE prefix_from_pcfiledir)
configure_file(cmake/strkit.pc.in "${PROJECT_BINARY_DIR}/strkit.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/strkit.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

# CMake package: strkit::strkit (libstrkit.so) and strkit::strkit_static (libstrkit.a).
install(EXPORT strkitTargets NAMESPACE strkit:: DESTINATION "${STRKIT_INSTALL_CMAKEDIR}")
configure_package_config_file(cmake/strkitConfig.cmake.in "${PROJECT_BINARY_DIR}/strkitConfig.cmake"
    INSTALL_DESTINATION "${STRKIT_INSTALL_CMAKEDIR}"
    PATH_VARS STRKIT_INSTALL_MODULEDIR)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/strkitConfigVersion.cmake"
    COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/strkitConfig.cmake" "${PROJECT_BINARY_DIR}/strkitConfigVersion.cmake"
    DESTINATION "${STRKIT_INSTALL_CMAKEDIR}")
