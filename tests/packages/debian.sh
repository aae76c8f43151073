#!/usr/bin/env bash
# debian.sh SOURCE_DIR WORK: builds the Debian packages as Debian builds them, from the source
# release of the commit (packaging/source-tarball.sh) with packaging/debian copied in, in a build root: the minimal root of
# tests/roots (STRKIT_MINIMAL_ROOT, or made beside WORK) with the Build-Depends installed, /dev
# mounted but not /dev/pts, the build run by a user other than root under umask 077. debhelper
# builds, runs the tests (dh_auto_test), strips, and makes the packages. Then checks them: lintian
# (pedantic) reports nothing the overrides do not name, blhc nothing of the build log; the fields
# Depends and Multi-Arch; the trigger and the symbols file; each package holds its install
# component, at dh_fixperms's modes, the modules stripped; strdemo has no RUNPATH; the library has
# valgrind's client request; a program builds against the unpacked packages and runs; the
# autopkgtest passes against them installed in a fresh root; and a second build, in another folder,
# later, under another umask and with nocheck (no tests configured), gives the same files byte for
# byte. DEB_BUILD_OPTIONS is passed on (nocheck, parallel=N).
set -euo pipefail
source=$1 work=$2
fail() { echo "debian.sh: $*" >&2; exit 1; }
# shellcheck source=committed.sh
. "$(dirname "$0")/committed.sh"
committed "$source"
version=$(sed -n '1s/^strkit (\([^-]*\)-.*/\1/p' "$source/packaging/debian/changelog")
project_version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' "$source/CMakeLists.txt" | head -1)
[[ "$version" == "$project_version" ]] ||
    fail "packaging/debian/changelog is at $version, project() at $project_version"
[[ $(id -u) == 0 ]] || { echo "skipped: the build root needs root (mmdebstrap, chroot)"; exit 77; }
rm -rf "$work" && mkdir -p "$work"
# debhelper sets the flags and the generator; none come from the environment of the tests.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS CMAKE_GENERATOR

roots=$source/tests/roots
tarball=${STRKIT_MINIMAL_ROOT:-$(dirname "$work")/minimal-root.tar}
bash "$roots/minimal-root.sh" "$tarball"
root=$work/root
bash "$roots/unpack-root.sh" "$tarball" "$root" builder
in_root() { bash "$roots/in-root.sh" "$root" "$@"; }
mkdir -p "$root/build/depends"
git -C "$source" archive HEAD packaging/debian | tar -x -C "$root/build/depends" --strip-components=1
if ! in_root root sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq /build/depends' \
        >"$work/build-depends.log" 2>&1; then
    tail -20 "$work/build-depends.log" >&2
    fail "the Build-Depends do not install in the build root (build-depends.log)"
fi

# build NAME UMASK [DEB_BUILD_OPTIONS...]: the packages in the root's /build/NAME, built there by
# the user builder under UMASK, from the source release with the packaging it holds; the log in
# WORK/NAME/build.log, and the packages, their .changes and the release copied to WORK/NAME. The
# builder owns what it writes in the root, nothing root then writes to or takes unchecked: root
# makes the folder afresh (a link planted in its place goes), and copies out regular files alone.
build() {
    local mask=$2 folder=$root/build/$1 tree=/build/$1/strkit-$version out=$work/$1
    shift 2
    rm -rf "$folder" "$out" && mkdir -p "$folder" "$out"
    # (A snapshot's release, strkit-<version>+git..., is the changelog's version's all the same.)
    mv "$(bash "$source/packaging/source-tarball.sh" HEAD "$folder")" "$folder/strkit_$version.orig.tar.gz"
    mkdir "$root$tree" && tar -xzf "$folder/strkit_$version.orig.tar.gz" -C "$root$tree" --strip-components=1
    cp -r "$root$tree/packaging/debian" "$root$tree/debian"
    chown -R --reference="$root/home/builder" "$folder"
    if ! in_root builder env DEB_BUILD_OPTIONS="$*" sh -c "umask $mask && cd $tree && dpkg-buildpackage -us -uc" \
            >"$out/build.log" 2>&1; then
        tail -40 "$out/build.log" >&2
        fail "dpkg-buildpackage failed in $folder ($out/build.log)"
    fi
    find "$folder" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.changes' -o -name '*.buildinfo' -o -name '*.dsc' \
        -o -name '*.tar.*' \) \
        -exec cp -t "$out" {} +
}
build one 077 "${DEB_BUILD_OPTIONS:-}"
one=$work/one

report=$(lintian --pedantic --fail-on error,warning,info,pedantic "$one"/strkit_*.changes 2>&1) ||
    fail "lintian:"$'\n'"$(grep -v '^running with root privileges' <<<"$report")"
blhc "$one/build.log" >"$work/blhc.txt" 2>&1 ||
    fail "blhc:"$'\n'"$(cat "$work/blhc.txt")"

deb() { echo "$one/$1_${version}-"*"_amd64.deb"; }
field() { dpkg-deb --field "$(deb "$1")" "$2"; }
[[ "$(field strkit-demo Depends)" =~ (^|, )libstrkit\ \(\>=\ [0-9] ]] || fail "strkit-demo: Depends: $(field strkit-demo Depends)"
[[ "$(field libstrkit-dev Depends)" =~ (^|, )libstrkit\ \(=\ $version- ]] || fail "libstrkit-dev: Depends: $(field libstrkit-dev Depends)"
for package in libstrkit strkit-demo; do
    [[ "$(field $package Depends)" =~ (^|, )libc6\ \(\>=\  ]] || fail "$package: Depends: $(field $package Depends)"
done
for package in libstrkit libstrkit-dev; do
    [[ "$(field $package Multi-Arch)" == same ]] || fail "$package: Multi-Arch: $(field $package Multi-Arch)"
done
control=$work/control
dpkg-deb --control "$(deb libstrkit)" "$control"
grep -qx 'activate-noawait ldconfig' "$control/triggers" || fail "libstrkit's triggers: $(cat "$control/triggers")"
[[ "$(head -1 "$control/symbols")" == "libstrkit.so libstrkit #MINVER#" ]] || fail "libstrkit's symbols: $(cat "$control/symbols")"

# Each package holds its component of the install (its manual pages compressed by dh_compress),
# and its own documents.
build_tree=$(echo "$root/build/one/strkit-$version"/obj-*)
build_tree=${build_tree#"$root"}
mkdir -p "$root/build/components" && chown --reference="$root/home/builder" "$root/build/components"
for component_package in strkit_runtime:libstrkit strkit_development:libstrkit-dev strkit_programs:strkit-demo; do
    component=${component_package%%:*} package=${component_package#*:}
    in_root builder env DESTDIR="/build/components/$component" cmake --install "$build_tree" --component "$component" >/dev/null
    own=(-e "^/usr/share/doc/$package/" -e "^/usr/share/lintian/overrides/$package$")
    expected=$(cd "$root/build/components/$component" && find . ! -type d | sed 's|^\.||' | grep -v "${own[@]}" | sort)
    held=$(dpkg-deb --contents "$(deb "$package")" | awk '$1 !~ /^d/ { print $6 }' |
        sed 's|^\.||; s|^\(/usr/share/man/.*\)\.gz$|\1|' | grep -v "${own[@]}" | sort)
    [[ "$held" == "$expected" ]] ||
        fail "$package holds, beside its own documents:"$'\n'"$held"$'\n'"where its component installs:"$'\n'"$expected"
done

# Unpacked into a root of their own: strdemo needs no RUNPATH (the library is where the loader
# looks), and a program builds with pkg-config and runs.
unpacked=$work/unpacked
for package in libstrkit libstrkit-dev strkit-demo; do
    dpkg-deb --extract "$(deb $package)" "$unpacked"
done
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
! readelf -d "$unpacked/usr/bin/strdemo" | grep -q RUNPATH || fail "strdemo has a RUNPATH"
[[ "$(echo hello world | LD_LIBRARY_PATH=$unpacked/usr/lib/$multiarch "$unpacked/usr/bin/strdemo" | tail -1)" == "Reverse:olleh world" ]] ||
    fail "the packaged strdemo does not run"
# shellcheck source=../support/consumers.sh
source "$source/tests/support/consumers.sh"
reachable unpacked
flags=() # set by words
words flags env PKG_CONFIG_SYSROOT_DIR="$unpacked" PKG_CONFIG_PATH="$unpacked/usr/lib/$multiarch/pkgconfig" \
    pkg-config --cflags --libs strkit
cc "$source/tests/consumer/consumer.c" "${flags[@]}" -L"$unpacked/usr/lib/$multiarch" -o "$work/consumer"
[[ "$(LD_LIBRARY_PATH=$unpacked/usr/lib/$multiarch "$work/consumer")" == "$(expect)" ]] ||
    fail "a program built against the packages does not run"

# As dh_fixperms leaves them: every file 0644 but the programs, the libraries too; and each module
# in libstrkit-dev stripped of its debug information, as the archive is.
modes=$(for package in libstrkit libstrkit-dev strkit-demo; do dpkg-deb --contents "$(deb $package)"; done |
    awk '$1 ~ /^-/ && $1 != ($6 ~ /\/usr\/bin\// ? "-rwxr-xr-x" : "-rw-r--r--") { print $1, $6 }')
[[ -z $modes ]] || fail "files at modes other than dh_fixperms's:"$'\n'"$modes"
for module in "$unpacked/usr/lib/$multiarch/strkit"/*.o "$unpacked/usr/lib/$multiarch/libstrkit.a"; do
    (($(readelf -S -W "$module" | grep -c ' \.debug_') == 0)) || fail "${module#"$unpacked"} keeps debug sections"
done
# The library the package ships asks valgrind to read exactly the string (its marker: four
# rotations of rdi), whatever the machine that built it has; but for a build with AVX-512 code,
# which valgrind cannot run.
while IFS= read -r -d '' library; do
    code=$(objdump -d --no-show-raw-insn "$library")
    # shellcheck disable=SC2016 # objdump's text: $0x3d is an immediate, not the shell's
    requests=$(grep -c 'rol    $0x3d,%rdi' <<<"$code" || true)
    if grep -q '%zmm' <<<"$code"; then
        ((requests == 0)) || fail "${library#"$unpacked"}, which valgrind cannot run, asks it"
    else
        ((requests > 0)) || fail "${library#"$unpacked"} has no valgrind client request"
    fi
done < <(find "$unpacked" -name libstrkit.so -print0)

# The autopkgtest (packaging/debian/tests), against the packages installed in a fresh root of its
# own, autopkgtest's chroot testbed: from the orig tarball with the packaging.
tester=$work/autopkgtest-root
bash "$roots/unpack-root.sh" "$tarball" "$tester" tester
bash "$roots/in-root.sh" "$tester" root apt-get update -qq >"$work/autopkgtest.log" 2>&1
mkdir "$work/strkit-$version" && tar -xzf "$one/strkit_$version.orig.tar.gz" -C "$work/strkit-$version" --strip-components=1
cp -r "$work/strkit-$version/packaging/debian" "$work/strkit-$version/debian"
if ! bash "$roots/mounted.sh" "$tester" autopkgtest "$(deb libstrkit)" "$(deb libstrkit-dev)" "$(deb strkit-demo)" \
        "$work/strkit-$version/" -- chroot "$tester" >>"$work/autopkgtest.log" 2>&1; then
    tail -30 "$work/autopkgtest.log" >&2
    fail "the autopkgtest fails (autopkgtest.log)"
fi
grep -qx 'consumers *PASS' "$work/autopkgtest.log" || fail "the autopkgtest did not run consumers (autopkgtest.log)"

# Reproducible: another folder, another time, another umask, no tests.
sleep 1
build two/at/another/depth 022 nocheck "${DEB_BUILD_OPTIONS:-}"
# With nocheck, the tests are not even configured.
! grep -q 'tests/CMakeFiles/' "$work/two/at/another/depth/build.log" || fail "nocheck built the tests"
differ=()
for file in "$one"/*.deb; do
    cmp -s "$file" "$work/two/at/another/depth/${file##*/}" || differ+=("${file##*/}")
done
((${#differ[@]} == 0)) || fail "differ between two builds: ${differ[*]}"
debs=("$one"/*.deb)
echo "debian.sh: ${#debs[@]} packages, lintian and blhc clean, the autopkgtest passing, reproducible"
