# CPack: Debian packages, one for each install component, and a tarball of the whole install.
#   cpack --config build/<preset>/CPackConfig.cmake   (or: cmake --build --preset <preset> --target package)
set(CPACK_PACKAGE_NAME strkit)
set(CPACK_PACKAGE_VENDOR "The strkit authors")
set(CPACK_PACKAGE_CONTACT "The strkit authors <strkit@strkit.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_COMPONENTS_ALL strkit_runtime strkit_development)
if(STRKIT_BUILD_PROGRAMS)
    list(APPEND CPACK_COMPONENTS_ALL strkit_programs)
endif()
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
# Debian ships programs and libraries stripped (their debug information goes to -dbgsym packages):
# cmake/cpack/pre-build.cmake strips them as dh_strip does, .comment included.
set(CPACK_STRKIT_STRIP "${CMAKE_STRIP}")

# The Debian packages. The library's package is named after its SONAME, libstrkit.so, which has
# no version: the interface fixes that name.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_STRKIT_RUNTIME_PACKAGE_NAME libstrkit)
set(CPACK_DEBIAN_STRKIT_DEVELOPMENT_PACKAGE_NAME libstrkit-dev)
set(CPACK_DEBIAN_STRKIT_PROGRAMS_PACKAGE_NAME strkit-demo)
set(CPACK_DEBIAN_STRKIT_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_STRKIT_PROGRAMS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_STRKIT_RUNTIME_DESCRIPTION "string operations over buffers that the program defines
libstrkit.so offers mystrlen, mystrcpy, mystrcmp and mystrrev on NUL-terminated
byte strings. The copy and the comparison read the buffers str1 and str2, which
the calling program defines. Builds for newer x86-64 levels are installed in
glibc-hwcaps, where the dynamic loader picks the best one for the CPU.")
set(CPACK_DEBIAN_STRKIT_DEVELOPMENT_DESCRIPTION "development files of libstrkit
The headers mystr.h and mystrbuf.h, the static library, the object modules
(among them the traced form of mystrrev), a pkg-config file, a CMake package
and the manual page strkit(3).")
set(CPACK_DEBIAN_STRKIT_PROGRAMS_DESCRIPTION "demonstration programs of libstrkit
strdemo reads two words and reports their lengths, a copy, equality and a
reversal through libstrkit; threaddemo starts a worker thread and prints what
it returns.")
# What the binaries need of the C library, dpkg-shlibdeps computes; what needs libstrkit is named.
set(version "${PROJECT_VERSION}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_STRKIT_DEVELOPMENT_PACKAGE_DEPENDS "libstrkit (= ${version})")
set(CPACK_DEBIAN_STRKIT_PROGRAMS_PACKAGE_DEPENDS "libstrkit (>= ${version})")
# The library and its development files can be installed for several architectures at once.
set(CPACK_STRKIT_MULTIARCH_SAME libstrkit libstrkit-dev)

# The runtime package runs ldconfig through the trigger, and tells dpkg-shlibdeps what programs that
# link it depend on. An shlibs file cannot name a SONAME without a version (deb-shlibs(5) knows
# name.so.version and name-version.so only); a symbols file names the SONAME whole.
set(control "${PROJECT_BINARY_DIR}/debian-runtime")
file(MAKE_DIRECTORY "${control}")
file(WRITE "${control}/triggers" "activate-noawait ldconfig\n")
set(symbols "libstrkit.so libstrkit #MINVER#\n* Build-Depends-Package: libstrkit-dev\n")
foreach(operation IN LISTS STRKIT_UNITS)
    string(APPEND symbols " ${operation}@Base 1.0.0\n")
endforeach()
file(WRITE "${control}/symbols" "${symbols}")
set(CPACK_DEBIAN_STRKIT_RUNTIME_PACKAGE_CONTROL_EXTRA "${control}/triggers;${control}/symbols")
set(CPACK_STRKIT_LDCONFIG_TRIGGER libstrkit)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Each package's copyright and changelog, where Debian looks for them, and lintian's overrides for
# it where it has any, each with its reason (cmake/debian/): in the .deb files only (a component's
# install, not a plain one).
set(debian "${PROJECT_SOURCE_DIR}/cmake/debian")
# The copyright file in Debian's machine-readable form, with LICENSE's text (the MIT licence, which
# Debian calls Expat).
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" holders "${licence}")
set(holders "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]+\n\n" "" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
set(copyright "${PROJECT_BINARY_DIR}/debian-copyright/copyright")
file(WRITE "${copyright}" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}
Source: ${PROJECT_HOMEPAGE_URL}

Files: *
Copyright: ${holders}
License: Expat

License: Expat
 ${licence}
")
add_custom_command(OUTPUT "${STRKIT_DOC_DIR}/changelog.gz"
    COMMAND "${GZIP_PROGRAM}" -9nc "${debian}/changelog" > "${STRKIT_DOC_DIR}/changelog.gz"
    DEPENDS "${debian}/changelog")
add_custom_target(strkit_changelog ALL DEPENDS "${STRKIT_DOC_DIR}/changelog.gz")
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
    string(TOUPPER ${component} upper)
    set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
    set(docdir "${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}")
    install(FILES "${copyright}" DESTINATION "${docdir}" COMPONENT ${component} EXCLUDE_FROM_ALL)
    install(FILES "${STRKIT_DOC_DIR}/changelog.gz" DESTINATION "${docdir}" COMPONENT ${component} EXCLUDE_FROM_ALL)
    if(EXISTS "${debian}/${package}.lintian-overrides")
        install(FILES "${debian}/${package}.lintian-overrides" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides"
            RENAME ${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
    endif()
endforeach()

# What CPack runs (cmake/cpack/): before packing, the stripping, the .deb's strdemo without a
# RUNPATH and the tarball's strkit.pc relative to itself; after, the .deb files' Multi-Arch field,
# maintainer scripts and members; for each generator, each package's own synopsis.
set(CPACK_STRKIT_PC_FILE "${CMAKE_INSTALL_LIBDIR}/pkgconfig/strkit.pc")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/cpack/pre-build.cmake")
set(CPACK_STRKIT_AR "${CMAKE_AR}")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/cpack/post-build.cmake")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/cpack/project.cmake")
include(CPack)
