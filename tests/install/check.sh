#!/usr/bin/env bash
# Checks one face of an installed strkit, as its users meet it:
#   check.sh install BUILD_DIR PREFIX   install the build tree into a fresh PREFIX
#   check.sh pkg-config PREFIX WORK     a C program built with pkg-config, with the library and with the modules
#   check.sh cmake PREFIX WORK          a C++ program built with find_package, shared and static
#   check.sh programs PREFIX            the installed strdemo and its RUNPATH
#   check.sh manual PREFIX              the manual pages render without warnings
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
what=$1 prefix=$2

# CC and CXX are the compilers, STRKIT_CONSUMER_FLAGS flags for compiling and linking;
# STRKIT_LIBDIR and STRKIT_MANDIR are the install's directories below the prefix.
cc=${CC:-cc}
flags=${STRKIT_CONSUMER_FLAGS:-}
libdir=${STRKIT_LIBDIR:-lib}
mandir=${STRKIT_MANDIR:-share/man}

# The consumers' output for str1 "hello" and str2 "world"; $1 is what mystrrev writes.
expect() { printf '100mystl%s 5 hello 1 olleh\n' "${1:-}"; }

same() { # same WHAT EXPECTED ACTUAL
    if [[ "$2" != "$3" ]]; then
        printf '%s: expected\n%s\ngot\n%s\n' "$1" "$2" "$3" >&2
        exit 1
    fi
}

case $what in
install)
    build=$2 prefix=$3
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix"
    ;;
pkg-config)
    work=$3
    rm -rf "$work" && mkdir -p "$work" && cd "$work"
    export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
    $cc $flags -Wall -Wextra -Werror "$here/c-consumer/main.c" $(pkg-config --cflags --libs strkit) \
        -Wl,-rpath,"$(pkg-config --variable=libdir strkit)" -o shared
    same "shared library" "$(expect)" "$(./shared)"
    modules=$(pkg-config --variable=moduledir strkit)
    $cc $flags "$here/c-consumer/main.c" $(pkg-config --cflags strkit) \
        "$modules/mystrlen.o" "$modules/mystrcpy.o" "$modules/mystrcmp.o" "$modules/mystrrev.o" -o modules
    same "object modules" "$(expect)" "$(./modules)"
    $cc $flags "$here/c-consumer/main.c" $(pkg-config --cflags strkit) \
        "$modules/mystrlen.o" "$modules/mystrcpy.o" "$modules/mystrcmp.o" "$modules/mystrrevtraced.o" -o traced
    same "traced module" "$(expect mystringrev)" "$(./traced)"
    ;;
cmake)
    work=$3
    rm -rf "$work"
    cmake -S "$here/cmake-consumer" -B "$work" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_CXX_FLAGS="$flags" >/dev/null
    cmake --build "$work" >/dev/null
    same "find_package, shared" "$(expect)" "$("$work/consumer_shared")"
    same "find_package, static" "$(expect)" "$("$work/consumer_static")"
    ;;
programs)
    same "strdemo RUNPATH" "Library runpath: [\$ORIGIN/../$libdir]" \
        "$(readelf -d "$prefix/bin/strdemo" | sed -n 's/.*(RUNPATH) *//p')"
    # The loader takes the build for the highest level the CPU supports.
    expected="$prefix/$libdir/libstrkit.so"
    for level in $(/lib64/ld-linux-x86-64.so.2 --help | sed -n 's/^  \(x86-64-v[0-9]\) (supported.*/\1/p'); do
        if [[ -e "$prefix/$libdir/glibc-hwcaps/$level/libstrkit.so" ]]; then
            expected="$prefix/$libdir/glibc-hwcaps/$level/libstrkit.so"
            break
        fi
    done
    loaded=$(env -u LD_LIBRARY_PATH LD_TRACE_LOADED_OBJECTS=1 "$prefix/bin/strdemo" |
        sed -n 's/^\s*libstrkit\.so => \(\S*\) .*/\1/p')
    same "the build of libstrkit.so the loader takes" "$(realpath "$expected")" "$(realpath "$loaded")"
    same "installed strdemo" "$(printf 'Enter 2 strings\n100mystlLength of str1:5\n100mystlLength of strng2:5\nCopy of str3:hello\nStrings are not equal\nReverse:olleh world')" \
        "$(echo hello world | env -u LD_LIBRARY_PATH "$prefix/bin/strdemo")"
    ;;
manual)
    for page in strkit mystrlen mystrcpy mystrcmp mystrrev; do
        file="$prefix/$mandir/man3/$page.3"
        [[ -e "$file" ]] || { echo "missing $file" >&2; exit 1; }
        warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
        same "man -l $page.3 warnings" "" "$warnings"
    done
    ;;
*)
    echo "check.sh: unknown check $what" >&2
    exit 2
    ;;
esac
