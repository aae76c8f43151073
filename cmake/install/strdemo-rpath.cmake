# Run by the install of strkit_programs, after strdemo: its RUNPATH removed where the loader
# searches the libdir anyway, or where CMAKE_SKIP_INSTALL_RPATH (strkit_skip_rpath) forbids one.
# There it would only send the loader to that directory and its hwcaps folders, for every library,
# before its cache. Input: strkit_strdemo, where strdemo is installed.
cmake_policy(VERSION 3.25) # cmake_install.cmake sets none; include() scopes this to the file
strkit_install_path("${strkit_strdemo}" strkit_strdemo)
if(strkit_skip_rpath OR strkit_libdir_searched)
    file(RPATH_REMOVE FILE "$ENV{DESTDIR}${strkit_strdemo}")
endif()
