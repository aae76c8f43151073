#!/usr/bin/env bash
# Builds the sources twice, in two folders with different absolute paths, with the default build
# type (debug information included), and compares byte for byte every build of libstrkit.so,
# libstrkit.a and the object modules in the build trees, and everything the two installs hold.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

trees=("$work/one" "$work/two/at/another/depth")
for tree in "${trees[@]}"; do
    mkdir -p "$tree"
    (cd "$source" && git ls-files -z | xargs -0 tar -c) | tar -x -C "$tree"
    cmake -S "$tree" -B "$tree/build" -G Ninja -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$tree/build" >/dev/null
    DESTDIR="$tree/installed" cmake --install "$tree/build" >/dev/null
done

one=${trees[0]} two=${trees[1]}
status=0
files=$(cd "$one/build" && find lib -name '*.so' -o -name '*.a' -o -name '*.o' | grep -v CMakeFiles | sort)
for file in $files; do
    cmp -s "$one/build/$file" "$two/build/$file" || { echo "differs: build/$file"; status=1; }
done
diff -r --no-dereference "$one/installed" "$two/installed" || status=1
[[ $status == 0 ]] && echo "reproducible: $(echo "$files" | wc -l) build files and $(find "$one/installed" -type f | wc -l) installed files are the same"
exit $status
