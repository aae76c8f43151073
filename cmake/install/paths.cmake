# Run by the install of every component (install-rules.cmake), before anything is installed.
# Inputs: strkit_public_permissions (the directories' mode), strkit_loader_dirs (the loader's own
# search path) and strkit_libdir (the install's libdir, as configured). Defines the helpers below,
# and strkit_libdir_searched: whether the loader searches the libdir below the prefix the install
# is given (--prefix included).
cmake_policy(VERSION 3.25) # cmake_install.cmake sets none; include() scopes this to the file

# The path in the variable VAR, normalised, without a trailing slash.
function(strkit_normal_path var)
    cmake_path(NORMAL_PATH ${var})
    string(REGEX REPLACE "(.)/+$" "\\1" ${var} "${${var}}")
    set(${var} "${${var}}" PARENT_SCOPE)
endfunction()

# Where the install puts DIR, a destination below the prefix or an absolute one: in OUT.
function(strkit_install_path dir out)
    if(NOT IS_ABSOLUTE "${dir}")
        set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
    endif()
    strkit_normal_path(dir)
    set(${out} "${dir}" PARENT_SCOPE)
endfunction()

# Makes the directories on the way to each destination that do not exist yet, outermost first,
# each at strkit_public_permissions as soon as it is made. (mkdir would make them under the
# builder's umask, and CMake 3.25's CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS is applied through
# the umask too: under 077 they would be root's alone, and another user's loader would pass
# glibc-hwcaps/ by.) A directory that was there keeps its mode; an install that fails half-way
# leaves none that it made at another mode.
function(strkit_make_directories)
    foreach(destination IN LISTS ARGN)
        strkit_install_path("${destination}" directory)
        set(directory "$ENV{DESTDIR}${directory}")
        strkit_normal_path(directory)
        set(missing)
        while(NOT directory STREQUAL "" AND NOT EXISTS "${directory}")
            list(PREPEND missing "${directory}")
            cmake_path(GET directory PARENT_PATH directory)
        endwhile()
        foreach(directory IN LISTS missing)
            file(MAKE_DIRECTORY "${directory}")
            file(CHMOD "${directory}" PERMISSIONS ${strkit_public_permissions})
        endforeach()
    endforeach()
endfunction()

strkit_install_path("${strkit_libdir}" strkit_libdir)
if(strkit_libdir IN_LIST strkit_loader_dirs)
    set(strkit_libdir_searched ON)
else()
    set(strkit_libdir_searched OFF)
endif()
