# Run by the install of strkit_development: writes strkit.pc for this install's prefix from the
# template (strkit_pc_template) and installs it to strkit_pc_destination. The prefix is the
# install's own where the loader searches its libdir, so that pkg-config leaves the system's
# directories out of the flags; elsewhere it is relative to the file's folder, ${pcfiledir}
# followed by strkit_pc_up (empty where the libdir or includedir is absolute, which then name the
# prefix too). A space in it is escaped, as pkg-config escapes one in ${pcfiledir}. Each install
# writes its copy in a folder of its own below strkit_pc_installs, so that two installs from one
# build tree at once never take each other's.
cmake_policy(VERSION 3.25) # cmake_install.cmake sets none; include() scopes this to the file
string(REPLACE " " "\\ " pc_prefix "${CMAKE_INSTALL_PREFIX}")
if(NOT strkit_libdir_searched AND NOT strkit_pc_up STREQUAL "")
    set(pc_prefix "\${pcfiledir}/${strkit_pc_up}")
endif()
string(RANDOM LENGTH 12 pc_install)
set(pc_folder "${strkit_pc_installs}/${pc_install}")
configure_file("${strkit_pc_template}" "${pc_folder}/strkit.pc" @ONLY)
strkit_install_path("${strkit_pc_destination}" pc_install_destination)
file(INSTALL DESTINATION "${pc_install_destination}" TYPE FILE FILES "${pc_folder}/strkit.pc")
file(REMOVE_RECURSE "${pc_folder}")
