# shellcheck shell=bash disable=SC2034 # the variables are for the scripts that source this
# Sourced by the install checks, which check one face each of an installed strkit, as its users
# meet it. The build tree is installed with DESTDIR, as a distribution's packaging does, so the
# files land in DEST below the configured prefix.
# From the environment: STRKIT_UNITS (the library's units, by name), STRKIT_TRACED_PROGRAM_UNITS
# (the same with the traced reversal in the buffer form's place), STRKIT_LEVEL_DIRS (the library's
# builds
# beside the baseline's, each as LEVEL=DIR, DIR its folder below the libdir), STRKIT_PREFIX,
# STRKIT_LIBDIR, STRKIT_INCLUDEDIR, STRKIT_BINDIR, STRKIT_MANDIR, STRKIT_DOCDIR, STRKIT_CMAKEDIR
# (the install's directories, as configured), STRKIT_SKIP_INSTALL_RPATH, CC, CXX, CFLAGS,
# CXXFLAGS, LDFLAGS, CMAKE_TOOLCHAIN_FILE and CMAKE_GENERATOR (the builder's, for the consumers'
# builds) and STRKIT_CONSUMER_FLAGS (the instrumentation's flags for compiling and linking them).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
consumer=$(cd "$here/../consumer" && pwd) # the consumer program, and its CMake project

# Each a list of words: a compiler may be a launcher and the compiler.
read -r -a cc <<<"${CC:-cc}"
read -r -a flags <<<"${STRKIT_CONSUMER_FLAGS:-}"
flags_text=${STRKIT_CONSUMER_FLAGS:-}
configured_prefix=${STRKIT_PREFIX:-/usr/local}
bindir=${STRKIT_BINDIR:-bin}
libdir=${STRKIT_LIBDIR:-lib}
includedir=${STRKIT_INCLUDEDIR:-include}
mandir=${STRKIT_MANDIR:-share/man}
docdir=${STRKIT_DOCDIR:-share/doc}
cmakedir=${STRKIT_CMAKEDIR:-$libdir/cmake/strkit}
# An install directory as a path on the target system: below the prefix, or as it is if absolute.
full() { if [[ $1 == /* ]]; then echo "$1"; else echo "$configured_prefix/$1"; fi; }
full_libdir=$(full "$libdir")
# loader_searches DIR: whether the loader searches DIR by itself, by its own --help ("system search
# path"): the rule by which the install leaves strdemo without a RUNPATH and names strkit.pc's
# absolute prefix (cmake/install-rules.cmake).
loader=/lib64/ld-linux-x86-64.so.2
loader_searches() { "$loader" --help | grep -qxF "  $1 (system search path)"; }
read -r -a units <<<"$STRKIT_UNITS"
read -r -a traced_units <<<"$STRKIT_TRACED_PROGRAM_UNITS"
declare -A level_dir
for build in $STRKIT_LEVEL_DIRS; do
    level_dir[${build%%=*}]=${build#*=}
done

# shellcheck source=../support/consumers.sh
source "$here/../support/consumers.sh"

same() { # same WHAT EXPECTED ACTUAL
    if [[ "$2" != "$3" ]]; then
        printf '%s: expected\n%s\ngot\n%s\n' "$1" "$2" "$3" >&2
        exit 1
    fi
}
