#!/usr/bin/env bash
# valgrind.sh SOURCE_DIR WORK V4_TARGET V4_DIR: STRKIT_VALGRIND=ON fails to configure without
# valgrind/valgrind.h, and OFF leaves valgrind's client request (its marker: four rotations of rdi)
# out of the library, which the default build (AUTO) has where the header is found, and not where
# it is missing; the x86-64-v4 build (V4_TARGET, in V4_DIR below the libdir), which valgrind cannot
# run, never has it.
set -euo pipefail
source=$1 work=$2 v4_target=$3 v4_dir=$4
rm -rf "$work"
# shellcheck disable=SC2016 # objdump's text: $0x3d is an immediate, not the shell's
has_request() { (($(objdump -d --no-show-raw-insn "$1" | grep -c 'rol    $0x3d,%rdi') > 0)); }

if out=$(cmake -S "$source" -B "$work/on" -DBUILD_TESTING=OFF -DSTRKIT_VALGRIND=ON \
        -DSTRKIT_HAVE_VALGRIND_H=0 2>&1); then
    echo "STRKIT_VALGRIND=ON configured without the header" >&2
    exit 1
fi
grep -q "STRKIT_VALGRIND is ON, but valgrind/valgrind.h is missing" <<<"$out" || { echo "$out" >&2; exit 1; }

for choice in AUTO OFF; do
    cmake -S "$source" -B "$work/$choice" -DBUILD_TESTING=OFF -DSTRKIT_VALGRIND=$choice \
        -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
    cmake --build "$work/$choice" --target strkit "$v4_target" >/dev/null
done
if grep -qx 'STRKIT_HAVE_VALGRIND_H:INTERNAL=1' "$work/AUTO/CMakeCache.txt"; then
    has_request "$work/AUTO/lib/libstrkit.so" || { echo "AUTO, with the header found, has no client request" >&2; exit 1; }
elif has_request "$work/AUTO/lib/libstrkit.so"; then
    echo "AUTO, without the header, has a client request" >&2
    exit 1
fi
if has_request "$work/AUTO/lib/$v4_dir/libstrkit.so"; then
    echo "the x86-64-v4 build asks valgrind, which cannot run it" >&2
    exit 1
fi
if has_request "$work/OFF/lib/libstrkit.so"; then
    echo "STRKIT_VALGRIND=OFF left the client request in" >&2
    exit 1
fi
