#!/usr/bin/env bash
# debugger.sh DEST STRDEMO SOURCE_DIR BUILD_DIR: gdb stops in the library's mystrlen and in
# strdemo's main and shows their source lines: for the build tree's STRDEMO run from the build
# folder and from the source folder, and for the installed strdemo run from anywhere else. The
# debug information names the sources where they are, unless the builder's flags map them.
# STRKIT_BUILD_FLAGS: the build's C++ flags, which may map them (a distribution's do), and the test
# then skips.
. "$(dirname "$0")/common.sh"
dest=$1 built=$2 source_dir=$3 build_dir=$4
if [[ ${STRKIT_BUILD_FLAGS:-} =~ -f(file|debug)-prefix-map= ]]; then
    echo "skipped: the build's flags map the sources' paths in the debug information, for a debug source package"
    exit 77
fi
if ! readelf -S -W "$built" | grep -q ' \.debug_info '; then
    echo "skipped: built without debug information (the build type's flags, or the builder's, ask for none)"
    exit 77
fi
installed=$dest$(full "$bindir")/strdemo
words=$(mktemp)
trap 'rm -f "$words"' EXIT
echo hello world >"$words"
if loader_searches "$full_libdir" || [[ ${STRKIT_SKIP_INSTALL_RPATH:-} =~ ^(ON|TRUE|YES|1)$ ]]; then
    export LD_LIBRARY_PATH=$dest$full_libdir # as it is below DEST, with no RUNPATH to find it
fi
# shows FOLDER PROGRAM FUNCTION FILE: gdb, run in FOLDER, stops PROGRAM in FUNCTION, in FILE, and
# lists lines of its source.
shows() {
    local listed
    # Started without a shell, which would take a ' or a $ in the program's path as its own; the
    # program reads gdb's standard input.
    listed=$(cd "$1" && gdb -batch -nx -ex 'set debuginfod enabled off' -ex 'set startup-with-shell off' \
        -ex 'set breakpoint pending on' -ex "break $3" -ex run -ex list "$2" <"$words" 2>&1)
    if ! grep -q -- "^Breakpoint 1, $3 (.* at .*/$4:[0-9]*$" <<<"$listed" || ! grep -qE '^[0-9]+'$'\t' <<<"$listed" ||
            grep -q 'No such file or directory' <<<"$listed"; then
        printf 'gdb in %s shows no source of %s in %s:\n%s\n' "$1" "$3" "$2" "$listed" >&2
        exit 1
    fi
}
for program_folder in "$built:$build_dir" "$built:$source_dir" "$installed:/"; do
    program=${program_folder%%:*} folder=${program_folder#*:}
    shows "$folder" "$program" mystrlen string/mystrlen.cpp
    shows "$folder" "$program" main string/main.cpp
done
echo "debugger.sh: gdb shows the sources of the library and strdemo, built and installed"
