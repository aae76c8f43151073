#!/usr/bin/env bash
# check.sh SOURCE_DIR WORK MODE: builds the parent project in WORK, taking strkit from SOURCE_DIR
# with MODE (add_subdirectory or fetchcontent), and checks what the parent gets: the library, the
# programs, strkit's tests left out and no install rules of strkit's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$1 work=$2 mode=$3
rm -rf "$work"
cmake -S "$here" -B "$work" -G Ninja -DSTRKIT_SOURCE_DIR="$source" \
    -DWITH_FETCHCONTENT="$([[ $mode == fetchcontent ]] && echo ON || echo OFF)" >/dev/null
cmake --build "$work" >/dev/null

for program in parent_shared parent_static; do
    out=$("$work/$program")
    [[ "$out" == "100mystl 5 hello 1 olleh" ]] || { echo "$program: $out" >&2; exit 1; }
done
[[ -x "$work/strkit/bin/strdemo" || -x "$work/_deps/strkit-build/bin/strdemo" ]] ||
    { echo "strdemo was not built" >&2; exit 1; }
# The parent's one test is its own.
tests=$(cd "$work" && ctest -N | sed -n 's/^ *Test *#[0-9]*: //p')
[[ "$tests" == "parent" ]] || { echo "tests registered: $tests" >&2; exit 1; }
# strkit installs nothing into the parent's install.
cmake --install "$work" --prefix "$work/installed" >/dev/null
[[ ! -e "$work/installed" ]] || { echo "installed:" >&2; find "$work/installed" >&2; exit 1; }
