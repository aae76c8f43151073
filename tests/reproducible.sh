#!/usr/bin/env bash
# Builds the sources twice, in two folders with different absolute paths, at two times and under
# two umasks (022, 077), with the default build type (debug information included), and compares
# byte for byte every build of libstrkit.so, libstrkit.a and the object modules in the build trees,
# everything the two installs hold, and the install's tarball. SOURCE_DATE_EPOCH is the last
# commit's time, as a distribution's build sets it, and the debug information's paths are mapped
# as a distribution's flags map them. (Package.debian checks the Debian packages.)
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
trees=("$work/one" "$work/two/at/another/depth")
umasks=(022 077)
for i in 0 1; do
    tree=${trees[i]}
    mkdir -p "$tree"
    (cd "$source" && git ls-files -z | xargs -0 tar -c) | tar -x -C "$tree"
    # The second copy's sources are as new as its build.
    ((i == 0)) || find "$tree" -exec touch {} +
    (
        umask "${umasks[i]}"
        # The debug information names the sources relative to the tree, as a builder maps them
        # (Debian's dpkg-buildflags so: -ffile-prefix-map=<tree>=.); the build maps nothing itself.
        map="-ffile-prefix-map=$tree=."
        CFLAGS=$map CXXFLAGS=$map cmake -S "$tree" -B "$tree/build" -G Ninja -DBUILD_TESTING=OFF >/dev/null
        cmake --build "$tree/build" >/dev/null
        DESTDIR="$tree/installed" cmake --install "$tree/build" >/dev/null
        cpack --config "$tree/build/CPackConfig.cmake" -B "$tree/packages" >/dev/null
    )
done

one=${trees[0]} two=${trees[1]}
status=0
files=$(cd "$one/build" && find lib -name '*.so' -o -name '*.a' -o -name '*.o' | grep -v CMakeFiles | sort)
for file in $files; do
    cmp -s "$one/build/$file" "$two/build/$file" || { echo "differs: build/$file"; status=1; }
done
diff -r --no-dereference "$one/installed" "$two/installed" || status=1
packages=$(cd "$one/packages" && ls -- *.tar.gz)
for package in $packages; do
    cmp -s "$one/packages/$package" "$two/packages/$package" || { echo "differs: $package"; status=1; }
done
[[ $status == 0 ]] && echo "reproducible: $(echo "$files" | wc -l) build files, $(find "$one/installed" -type f | wc -l) installed files and $(echo "$packages" | wc -l) packages are the same"
exit $status
