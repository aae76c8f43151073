#!/usr/bin/env bash
# prefix.sh BUILD_DIR WORK: installed with cmake --install --prefix elsewhere, to a path with a
# space, pkg-config names that prefix (relative to strkit.pc, which is then relocatable), and a
# program built with its flags, taken back as the README says (eval), runs. An absolute libdir
# does not move with the prefix, so then the install is staged below WORK (DESTDIR) too.
. "$(dirname "$0")/common.sh"
build=$1 work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"
reachable work
configured_prefix="$work/else where"
full_libdir=$(full "$libdir")
stage=
if [[ $libdir == /* ]]; then
    stage=$work/stage
    export PKG_CONFIG_SYSROOT_DIR=$stage
fi
DESTDIR=$stage cmake --install "$build" --prefix "$configured_prefix" >/dev/null
export PKG_CONFIG_PATH="$stage$full_libdir/pkgconfig"
pc_libdir=() consumer_flags=() # each set by words
words pc_libdir pkg-config --variable=libdir strkit
same "libdir after --prefix" "$stage$full_libdir" "$(realpath -m -s "${pc_libdir[@]}")"
words consumer_flags pkg-config --cflags --libs strkit
"${cc[@]}" "${flags[@]}" "$consumer/consumer.c" "${consumer_flags[@]}" \
    -Wl,-rpath,"$stage$full_libdir" -o shared
same "shared library after --prefix" "$(expect)" "$(./shared)"
