#!/usr/bin/env bash
# parts.sh DEST WORK: the installed package split as distributions split it (Fedora's -devel,
# -static): the shared library and headers alone, with the static library, with the object
# modules. The CMake consumer finds each with the components it serves (static, modules) and its
# programs run; asked for a part that is not there, find_package fails naming it.
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
dest=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
package_dir=$(dirname "$(find "$dest" -name strkitConfig.cmake)")
static=("$dest$full_libdir/libstrkit.a" "$package_dir"/strkitStaticTargets*.cmake)
modules=("$dest$full_libdir/strkit")
# consumer NAME PARTS REMOVED...: DEST without REMOVED, and the consumer asking for PARTS.
consumer() {
    local name=$1 parts=$2 tree=$work/$1/tree
    shift 2
    mkdir -p "$tree" && cp -a "$dest/." "$tree"
    for removed in "$@"; do
        rm -rf "$tree${removed#"$dest"}"
    done
    package=$(dirname "$(find "$tree" -name strkitConfig.cmake)")
    cmake -S "$consumer" -B "$work/$name/build" "-Dstrkit_DIR=$package" "-DPARTS=$parts" \
        "-DCMAKE_C_COMPILER=${CC:-cc}" "-DCMAKE_C_FLAGS=${CFLAGS:-} $flags_text" \
        "-DCMAKE_CXX_COMPILER=${CXX:-c++}" "-DCMAKE_CXX_FLAGS=${CXXFLAGS:-} $flags_text" >"$work/$name.log" 2>&1
}
# serves NAME PARTS REMOVED...: the consumer of PARTS builds and runs against DEST without REMOVED.
serves() {
    local name=$1
    if ! consumer "$@" || ! cmake --build "$work/$name/build" >>"$work/$name.log" 2>&1 ||
        ! (cd "$work/$name/build" && ctest --output-on-failure --no-tests=error >>"$work/$name.log" 2>&1); then
        cat "$work/$name.log" >&2
        exit 1
    fi
}
serves shared "" "${static[@]}" "${modules[@]}"
serves static static "${modules[@]}"
serves modules modules "${static[@]}"
for part in static modules; do
    if consumer "without-$part" "$part" "${static[@]}" "${modules[@]}"; then
        same "find_package(strkit COMPONENTS $part) without it" "a failure" "found"
    fi
    grep -q "the component \"$part\" of strkit is not installed" <(tr '\n' ' ' <"$work/without-$part.log" | tr -s ' ') ||
        { cat "$work/without-$part.log" >&2; exit 1; }
done
