#!/usr/bin/env bash
# check.sh SOURCE_DIR WORK MODE: builds the parent project in WORK, taking strkit from SOURCE_DIR
# with MODE (add_subdirectory or fetchcontent), and checks what the parent gets: the library with
# only its public headers, no programs, no tests and no install rules of strkit's; then, asked
# for (STRKIT_PROGRAMS), the programs too, built clean under a parent's strict global warnings.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$1 work=$2 mode=$3
rm -rf "$work"
fetchcontent=$([[ $mode == fetchcontent ]] && echo ON || echo OFF)
cmake -S "$here" -B "$work" -DSTRKIT_SOURCE_DIR="$source" -DWITH_FETCHCONTENT=$fetchcontent >/dev/null
cmake --build "$work" >/dev/null

for program in parent_shared parent_static; do
    out=$("$work/$program")
    [[ "$out" == "100mystl 5 hello 1 olleh" ]] || { echo "$program: $out" >&2; exit 1; }
done
strdemo=$(find "$work" -path '*/bin/strdemo')
[[ -z "$strdemo" ]] || { echo "strdemo was built: $strdemo" >&2; exit 1; }
# The parent's program finds mystr.h, and none of the library's own headers, on its include path.
while IFS= read -r dir; do
    [[ ! -e "$dir/blocks.h" ]] || { echo "the parent's include path has $dir/blocks.h" >&2; exit 1; }
    [[ -e "$dir/mystr.h" ]] && found_header=yes
done <"$work/strkit-include-dirs.txt"
[[ ${found_header:-} == yes ]] || { echo "the parent's include path has no mystr.h" >&2; exit 1; }
# The parent's one test is its own.
tests=$(cd "$work" && ctest -N | sed -n 's/^ *Test *#[0-9]*: //p')
[[ "$tests" == "parent" ]] || { echo "tests registered: $tests" >&2; exit 1; }
# strkit installs nothing into the parent's install.
cmake --install "$work" --prefix "$work/installed" >/dev/null
[[ ! -e "$work/installed" ]] || { echo "installed:" >&2; find "$work/installed" >&2; exit 1; }

# Asked for, the programs are built, clean under the parent's own strict warnings for everything,
# and installed.
if [[ "${CXX:-c++}" == *clang* ]]; then
    warnings="-Weverything -Wno-c++98-compat -Wno-c++98-compat-pedantic -Wno-pre-c++14-compat -Wno-pre-c++17-compat -Werror"
else
    warnings="-Wall -Wextra -Wmissing-declarations -Werror"
fi
cmake -S "$here" -B "$work/programs" -DSTRKIT_SOURCE_DIR="$source" -DWITH_FETCHCONTENT=$fetchcontent \
    -DSTRKIT_PROGRAMS=ON -DSTRKIT_INSTALL=ON -DCMAKE_CXX_FLAGS="$warnings" -DCMAKE_C_FLAGS="$warnings" >/dev/null
cmake --build "$work/programs" >/dev/null
# Installing, strkit leaves packaging to the parent, which has none.
[[ ! -e "$work/programs/CPackConfig.cmake" ]] || { echo "strkit wrote the parent's CPackConfig.cmake" >&2; exit 1; }
[[ "$(echo hello world | "$(find "$work/programs" -path '*/bin/strdemo')")" == *"Reverse:olleh world" ]] ||
    { echo "the parent's strdemo does not run" >&2; exit 1; }
# Installed, strkit's documents are under its own name, not the parent's, and a component the
# parent might name (runtime) holds none of strkit's files.
cmake --install "$work/programs" --prefix "$work/programs-installed" >/dev/null
[[ -e "$work/programs-installed/share/doc/strkit/LICENSE" && ! -e "$work/programs-installed/share/doc/strkit_parent" ]] ||
    { echo "strkit's documents are not in share/doc/strkit alone:" >&2; find "$work/programs-installed/share/doc" >&2; exit 1; }
cmake --install "$work/programs" --prefix "$work/runtime-installed" --component runtime >/dev/null
[[ ! -e "$work/runtime-installed" ]] ||
    { echo "the component runtime installed strkit's files:" >&2; find "$work/runtime-installed" >&2; exit 1; }
