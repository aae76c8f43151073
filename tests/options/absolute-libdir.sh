#!/usr/bin/env bash
# absolute-libdir.sh SOURCE_DIR WORK: configured with an absolute CMAKE_INSTALL_LIBDIR and
# installed with DESTDIR, strkit.pc names that directory as it is, and a program builds with it.
set -euo pipefail
source=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
libdir=/opt/sk/lib64
cmake -S "$source" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_INSTALL_LIBDIR=$libdir >/dev/null
cmake --build "$work/build" >/dev/null
DESTDIR=$work/stage cmake --install "$work/build" >/dev/null
export PKG_CONFIG_PATH=$work/stage$libdir/pkgconfig PKG_CONFIG_SYSROOT_DIR=$work/stage
grep -qx "libdir=$libdir" "$work/stage$libdir/pkgconfig/strkit.pc" ||
    { echo "strkit.pc does not name $libdir:" >&2; cat "$work/stage$libdir/pkgconfig/strkit.pc" >&2; exit 1; }
${CC:-cc} "$source/tests/install/c-consumer/main.c" $(pkg-config --cflags --libs strkit) -o "$work/shared"
LD_LIBRARY_PATH=$work/stage$libdir "$work/shared" >/dev/null
