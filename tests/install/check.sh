#!/usr/bin/env bash
# Checks one face of an installed strkit, as its users meet it. The build tree is installed with
# DESTDIR, as a distribution's packaging does, so the files land in DEST below the configured prefix.
#   check.sh install BUILD_DIR DEST      install the build tree into a fresh DEST
#   check.sh layout DEST                 every file where it belongs, and nothing else
#   check.sh pkg-config DEST WORK        a C program built with pkg-config, with the library and the modules
#   check.sh cmake DEST WORK             a C++ program built with find_package: shared, static, modules
#   check.sh programs DEST               the installed strdemo, its RUNPATH and the library build it loads
#   check.sh prefix BUILD_DIR WORK       installed with cmake --install --prefix elsewhere: pkg-config names it
#   check.sh umask BUILD_DIR WORK        installed under umask 077: directories 0755, files 0644, programs 0755
#   check.sh manual DEST                 the manual pages render without warnings
# From the environment: STRKIT_UNITS (the library's units, by name), STRKIT_PREFIX, STRKIT_LIBDIR, STRKIT_INCLUDEDIR, STRKIT_MANDIR, STRKIT_DOCDIR
# (the install's directories, as configured), CC and CXX (the compilers) and STRKIT_CONSUMER_FLAGS
# (flags for compiling and linking the consumers).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
what=$1 dest=$2

cc=${CC:-cc}
flags=${STRKIT_CONSUMER_FLAGS:-}
configured_prefix=${STRKIT_PREFIX:-/usr/local}
libdir=${STRKIT_LIBDIR:-lib}
includedir=${STRKIT_INCLUDEDIR:-include}
mandir=${STRKIT_MANDIR:-share/man}
docdir=${STRKIT_DOCDIR:-share/doc}
prefix=$dest$configured_prefix
read -r -a units <<<"${STRKIT_UNITS:-mystrlen mystrcpy mystrcmp mystrrev}"

# Directories the loader and the linker search without being told, which pkg-config leaves out.
system_libdirs=(/lib /usr/lib /lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu)
in_system_libdir() {
    local dir
    for dir in "${system_libdirs[@]}"; do
        [[ "$configured_prefix/$libdir" == "$dir" ]] && return 0
    done
    return 1
}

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
    build=$2 dest=$3
    rm -rf "$dest"
    DESTDIR=$dest cmake --install "$build"
    ;;
layout)
    expected=(
        bin/strdemo bin/threaddemo
        "$includedir/strkit/mystr.h" "$includedir/strkit/mystrbuf.h" "$includedir/strkit/strkit_version.h"
        "$libdir/libstrkit.so" "$libdir/libstrkit.a"
        "$libdir/glibc-hwcaps/x86-64-v2/libstrkit.so" "$libdir/glibc-hwcaps/x86-64-v3/libstrkit.so"
        "$libdir/glibc-hwcaps/x86-64-v4/libstrkit.so"
        "$libdir/strkit/mystrrevtraced.o"
        "$libdir/pkgconfig/strkit.pc"
        "$libdir/cmake/strkit/strkitConfig.cmake" "$libdir/cmake/strkit/strkitConfigVersion.cmake"
        "$libdir/cmake/strkit/strkitTargets.cmake" "$libdir/cmake/strkit/strkitTargets-relwithdebinfo.cmake"
        "$mandir/man1/strdemo.1.gz" "$mandir/man1/threaddemo.1.gz"
        "$mandir/man3/strkit.3.gz"
    )
    for unit in "${units[@]}"; do
        expected+=("$libdir/strkit/$unit.o" "$mandir/man3/$unit.3.gz")
    done
    # The licence and the changes; the Debian packages' own files are theirs alone.
    expected+=("$docdir/strkit/LICENSE" "$docdir/strkit/CHANGELOG.md")
    # The build type names one of the CMake package's files.
    found=$(cd "$dest" && find . -type f -o -type l | sed "s|^\\.$configured_prefix/||" |
        sed 's|strkitTargets-[a-z]*\.cmake$|strkitTargets-relwithdebinfo.cmake|' | sort)
    same "installed files" "$(printf '%s\n' "${expected[@]}" | sort)" "$found"
    ;;
pkg-config)
    work=$3
    rm -rf "$work" && mkdir -p "$work" && cd "$work"
    export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
    # strkit.pc names the configured prefix. A tree moved from there is used with --define-prefix,
    # which takes the prefix two directories above the .pc file, so only where libdir is one
    # directory deep; else the install below DEST is a system root, as pkg-config's sysroot.
    if [[ "$libdir" == */* ]]; then
        export PKG_CONFIG_SYSROOT_DIR=$dest
        pkg_config=(pkg-config)
    else
        pkg_config=(pkg-config --define-prefix)
    fi
    if in_system_libdir; then
        # A system directory is left out of the flags, as pkg-config does for its own.
        same "pkg-config --libs in a system directory" "-lstrkit" "$(unset PKG_CONFIG_SYSROOT_DIR; pkg-config --libs strkit | sed 's/ *$//')"
    fi
    library_dir="$prefix/$libdir"
    libs=$("${pkg_config[@]}" --libs strkit)
    if in_system_libdir; then
        libs="-L$library_dir $libs" # where a system directory's files are below DEST
    fi
    $cc $flags -Wall -Wextra -Werror "$here/c-consumer/main.c" $("${pkg_config[@]}" --cflags strkit) $libs \
        -Wl,-rpath,"$library_dir" -o shared
    same "shared library" "$(expect)" "$(./shared)"
    # mystr.h brings the version, which is the package's, as pkg-config reads it, and comparable as
    # one number: MAJOR * 10000 + MINOR * 100 + PATCH.
    printf '%s\n' '#include <stdio.h>' '#include <mystr.h>' \
        'int main(void) { printf("%d.%d.%d %d\n", STRKIT_VERSION_MAJOR, STRKIT_VERSION_MINOR,' \
        '    STRKIT_VERSION_PATCH, STRKIT_VERSION); return 0; }' >version.c
    $cc $flags -Wall -Wextra -Werror version.c $("${pkg_config[@]}" --cflags strkit) -o version
    IFS=. read -r major minor patch <<<"$("${pkg_config[@]}" --modversion strkit)"
    same "the version header" "$major.$minor.$patch $((major * 10000 + minor * 100 + patch))" "$(./version)"
    modules=$("${pkg_config[@]}" --variable=moduledir strkit)
    same "moduledir" "$prefix/$libdir/strkit" "$modules"
    buffer_form_modules=() traced_modules=()
    for unit in "${units[@]}"; do
        buffer_form_modules+=("$modules/$unit.o")
        traced_modules+=("$modules/${unit/#mystrrev/mystrrevtraced}.o")
    done
    $cc $flags "$here/c-consumer/main.c" $("${pkg_config[@]}" --cflags strkit) "${buffer_form_modules[@]}" -o modules
    same "object modules" "$(expect)" "$(./modules)"
    $cc $flags "$here/c-consumer/main.c" $("${pkg_config[@]}" --cflags strkit) "${traced_modules[@]}" -o traced
    same "traced module" "$(expect mystringrev)" "$(./traced)"
    ;;
cmake)
    work=$3
    rm -rf "$work"
    cmake -S "$here/cmake-consumer" -B "$work" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_CXX_FLAGS="$flags" >/dev/null
    cmake --build "$work" >/dev/null
    export LD_LIBRARY_PATH="$prefix/$libdir"
    same "find_package, shared" "$(expect)" "$("$work/consumer_shared")"
    same "find_package, static" "$(expect)" "$("$work/consumer_static")"
    same "find_package, modules from strkit_MODULE_DIR" "$(expect)" "$("$work/consumer_modules")"
    ;;
umask)
    build=$2 work=$3
    rm -rf "$work"
    (umask 077 && DESTDIR=$work cmake --install "$build" >/dev/null)
    modes=$(cd "$work" && find . -mindepth 1 ! -type l -printf '%y %m %p\n' | sed "s|\.$configured_prefix/||" |
        awk '$1 == "d" && $2 != 755 || $1 == "f" && $2 != ($3 ~ /^bin\//  ? 755 : 644)' || true)
    same "modes that are not 0755 for directories and programs, 0644 for files" "" "$modes"
    ;;
prefix)
    build=$2 work=$3
    rm -rf "$work" && mkdir -p "$work" && cd "$work"
    cmake --install "$build" --prefix "$work/elsewhere" >/dev/null
    export PKG_CONFIG_PATH="$work/elsewhere/$libdir/pkgconfig"
    same "libdir after --prefix" "$work/elsewhere/$libdir" "$(pkg-config --variable=libdir strkit)"
    $cc $flags "$here/c-consumer/main.c" $(pkg-config --cflags --libs strkit) \
        -Wl,-rpath,"$work/elsewhere/$libdir" -o shared
    same "shared library after --prefix" "$(expect)" "$(./shared)"
    ;;
programs)
    strdemo=$prefix/bin/strdemo
    runpath=$(readelf -d "$strdemo" | sed -n 's/.*(RUNPATH) *//p')
    same "strdemo RUNPATH" "Library runpath: [\$ORIGIN/../$libdir]" "$runpath"
    unset LD_LIBRARY_PATH
    same "installed strdemo" "$(printf 'Enter 2 strings\n100mystlLength of str1:5\n100mystlLength of strng2:5\nCopy of str3:hello\nStrings are not equal\nReverse:olleh world')" \
        "$(echo hello world | "$strdemo")"
    # The loader takes the build for the highest level the CPU supports.
    expected="$prefix/$libdir/libstrkit.so"
    for level in $(/lib64/ld-linux-x86-64.so.2 --help | sed -n 's/^  \(x86-64-v[0-9]\) (supported.*/\1/p'); do
        if [[ -e "$prefix/$libdir/glibc-hwcaps/$level/libstrkit.so" ]]; then
            expected="$prefix/$libdir/glibc-hwcaps/$level/libstrkit.so"
            break
        fi
    done
    loaded=$(LD_TRACE_LOADED_OBJECTS=1 "$strdemo" | sed -n 's/^\s*libstrkit\.so => \(\S*\) .*/\1/p')
    same "the build of libstrkit.so the loader takes" "$(realpath "$expected")" "$(realpath "$loaded")"
    ;;
manual)
    pages=(man3/strkit.3 man1/strdemo.1 man1/threaddemo.1)
    for unit in "${units[@]}"; do
        pages+=("man3/$unit.3")
    done
    for page in "${pages[@]}"; do
        file="$prefix/$mandir/$page.gz"
        [[ -e "$file" ]] || { echo "missing $file" >&2; exit 1; }
        warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
        same "man -l $page warnings" "" "$warnings"
    done
    ;;
*)
    echo "check.sh: unknown check $what" >&2
    exit 2
    ;;
esac
