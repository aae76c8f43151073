#!/usr/bin/env bash
# prefix.sh BUILD_DIR WORK: installed with cmake --install --prefix elsewhere, pkg-config names
# that prefix, and a program built with it runs.
. "$(dirname "$0")/common.sh"
build=$1 work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"
cmake --install "$build" --prefix "$work/elsewhere" >/dev/null
export PKG_CONFIG_PATH="$work/elsewhere/$libdir/pkgconfig"
same "libdir after --prefix" "$work/elsewhere/$libdir" "$(pkg-config --variable=libdir strkit)"
$cc $flags "$here/c-consumer/main.c" $(pkg-config --cflags --libs strkit) \
    -Wl,-rpath,"$work/elsewhere/$libdir" -o shared
same "shared library after --prefix" "$(expect)" "$(./shared)"
