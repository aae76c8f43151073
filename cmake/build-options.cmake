# Options shared by the project's own targets, carried by interface targets rather than set globally.

# Warnings for everything the project compiles.
add_library(strkit_warnings INTERFACE)
target_compile_options(strkit_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)

# The library and the programs are C++ that needs no C++ runtime: no exceptions and no RTTI, and
# linked --as-needed, so the libraries the C++ driver adds (libstdc++, libm) are not recorded.
add_library(strkit_product INTERFACE)
target_compile_features(strkit_product INTERFACE cxx_std_20)
target_compile_options(strkit_product INTERFACE
    -Wconversion -Wcast-qual
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
target_link_options(strkit_product INTERFACE LINKER:--as-needed)
target_link_libraries(strkit_product INTERFACE strkit_warnings)
