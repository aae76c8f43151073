# Run by CPack after it has installed what it packs (CPACK_PRE_BUILD_SCRIPTS): the tarball is
# unpacked anywhere, so its strkit.pc names its prefix from where the file lies; the .deb files keep
# the absolute one.
if(CPACK_GENERATOR STREQUAL "TGZ" AND NOT IS_ABSOLUTE "${CPACK_STRKIT_PC_FILE}")
    set(pc "${CPACK_TEMPORARY_DIRECTORY}/${CPACK_STRKIT_PC_FILE}")
    cmake_path(GET CPACK_STRKIT_PC_FILE PARENT_PATH up)
    string(REGEX REPLACE "[^/]+" ".." up "${up}")
    file(READ "${pc}" text)
    string(REGEX REPLACE "^prefix=[^\n]*" "prefix=\${pcfiledir}/${up}" text "${text}")
    file(WRITE "${pc}" "${text}")
endif()
