# CPack: a tarball of the whole install, which can be unpacked anywhere (strdemo's RUNPATH, strkit.pc
# and the CMake package are relative to where they lie):
#   cpack --config build/<preset>/CPackConfig.cmake
# The source release is packaging/source-tarball.sh's, from a commit alone: CPack would pack the
# working tree as it is, untracked files included, with its files' own times. So there is no
# package_source: the build tool makes that target where CPackSourceConfig.cmake lies at the top
# of the build tree, and CPack's source configuration is written under another name.
# The Debian packages are built by debhelper from packaging/debian (packaging/README.md).
set(CPACK_PACKAGE_NAME strkit)
set(CPACK_PACKAGE_VENDOR "The strkit authors")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_GENERATOR TGZ)
# The directories that CPack makes for what it packs are 0755 whatever the builder's umask, as the
# install makes its own.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${STRKIT_PUBLIC_PERMISSIONS})

set(CPACK_SOURCE_OUTPUT_CONFIG_FILE "${PROJECT_BINARY_DIR}/CPackSourceConfig-not-a-release.cmake")
include(CPack)
