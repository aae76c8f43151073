#!/usr/bin/env bash
# tarball.sh BUILD_DIR WORK: makes the install's tarball with CPack into WORK under umask 077, and
# checks its modes (directories 0755, files 0644, programs and libraries 0755); unpacked anywhere, its strdemo
# runs with the library beside it, and its strkit.pc and its CMake package serve a program.
set -euo pipefail
build=$1 work=$2
fail() { echo "tarball.sh: $*" >&2; exit 1; }
rm -rf "$work"
(umask 077 && cpack --config "$build/CPackConfig.cmake" -G TGZ -B "$work" >/dev/null)
tarball=$(echo "$work"/*.tar.gz)
modes=$(tar -tvzf "$tarball" |
    awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" ||
         $1 ~ /^-/ && $1 != ($6 ~ /\/bin\/[^\/]+$|\/libstrkit\.so$/ ? "-rwxr-xr-x" : "-rw-r--r--")')
[[ -z "$modes" ]] || fail "modes that follow the umask:"$'\n'"$modes"

consumer=$(cd "$(dirname "$0")/../consumer" && pwd)
unpacked=$work/unpacked/at/some/place
mkdir -p "$unpacked" && tar -xzf "$tarball" -C "$unpacked" --strip-components=1
pc=$(find "$unpacked" -name strkit.pc)
libdir=$(dirname "$(dirname "$pc")")
# shellcheck source=../support/consumers.sh
source "$(dirname "$0")/../support/consumers.sh"
expected=$(expect)
[[ "$(echo hello world | "$unpacked/bin/strdemo")" == *"Reverse:olleh world" ]] || fail "its strdemo does not run"
flags=() # set by words
words flags env PKG_CONFIG_PATH="$(dirname "$pc")" pkg-config --cflags --libs strkit
cc "$consumer/consumer.c" "${flags[@]}" -o "$work/pc-consumer"
[[ "$(LD_LIBRARY_PATH=$libdir "$work/pc-consumer")" == "$expected" ]] || fail "its strkit.pc does not serve: ${flags[*]}"
cmake -S "$consumer" -B "$work/cmake-consumer" -DCMAKE_PREFIX_PATH="$unpacked" >/dev/null
cmake --build "$work/cmake-consumer" >/dev/null
[[ "$("$work/cmake-consumer/shared_c")" == "$expected" ]] || fail "its CMake package does not serve"
