# Read by CPack for each generator (CPACK_PROJECT_CONFIG_FILE). Each Debian package's description
# starts with its own synopsis; CPack would put the project's summary in front of all three.
if(CPACK_GENERATOR STREQUAL "DEB")
    unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()
