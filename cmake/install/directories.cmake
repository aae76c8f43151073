# Run by the install of each component before its files: the directories on the way to its
# destinations (input: strkit_destinations), made as paths.cmake says.
cmake_policy(VERSION 3.25) # cmake_install.cmake sets none; include() scopes this to the file
strkit_make_directories(${strkit_destinations})
