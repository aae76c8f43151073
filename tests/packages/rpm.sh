#!/usr/bin/env bash
# rpm.sh SOURCE_DIR WORK: builds the RPMs as a Fedora packager would, with rpmbuild -ba from the
# recipe packaging/rpm/strkit.spec and the source release of the commit
# (packaging/source-tarball.sh), with this machine's rpm and, where Fedora's own macros are
# missing, packaging/rpm/fedora-macros. rpmbuild itself fails on a file installed but not
# packaged. Then checks: each debuginfo package holds a debug file for each library and program of
# its package, and the debugsource package the sources; the suite is left out (--without check),
# and the distribution's optimisation holds; the manual pages are compressed; every directory
# belongs to one package; no program has a RUNPATH; the Provides and Requires that link the packages
# (libstrkit.so()(64bit), pkgconfig(strkit)); and rpmlint, with Fedora's filters
# (packaging/rpm/rpmlint.toml), reports no error in the recipe and the packages but invalid-soname.
# The build leaves the suite out (--without check): it runs with a distribution's flags in
# Package.debian and in every workflow, and a build root's rpm database knows none of the Fedora
# names in BuildRequires (--nodeps); the recipe's default, checked, keeps it on. It builds as on a
# host whose CMake installs to lib64 (tests/support/lib64-host.sh).
set -euo pipefail
source=$1 work=$2
fail() { echo "rpm.sh: $*" >&2; exit 1; }
# shellcheck source=committed.sh
. "$(dirname "$0")/committed.sh"
committed "$source"
recipe=$source/packaging/rpm/strkit.spec
version=$(sed -n 's/^Version: *//p' "$recipe")
project_version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' "$source/CMakeLists.txt" | head -1)
[[ $version == "$project_version" ]] || fail "strkit.spec is at $version, project() at $project_version"
rm -rf "$work" && mkdir -p "$work/sources"
# rpmbuild sets the flags and the generator; none come from the environment of the tests.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS CMAKE_GENERATOR
# Source0 as the recipe names it, from the commit's release (a snapshot's, strkit-<version>+git...,
# under the recipe's version).
release_tarball=$(bash "$source/packaging/source-tarball.sh" HEAD "$work")
mkdir -p "$work/release/strkit-$version"
tar -xzf "$release_tarball" -C "$work/release/strkit-$version" --strip-components=1
tar -C "$work/release" -czf "$work/sources/strkit-$version.tar.gz" "strkit-$version"
macros=$source/packaging/rpm/fedora-macros
# The recipe's default builds and runs the suite: with its tests on, it needs GoogleTest.
rpmspec --load "$macros" -q --buildrequires "$recipe" | grep -qx 'gtest-devel' ||
    fail "strkit.spec without --without check does not build the suite (no gtest-devel in BuildRequires)"
# As on Fedora, whose CMake installs to lib64 by default (fedora-macros' %cmake names no libdir).
if ! bash "$source/tests/support/lib64-host.sh" rpmbuild --define "_topdir $work/top" --define "_sourcedir $work/sources" \
        --load "$macros" --nodeps --without check -ba "$recipe" >"$work/build.log" 2>&1; then
    tail -40 "$work/build.log" >&2
    fail "rpmbuild failed (build.log)"
fi
rpms=$work/top/RPMS/x86_64
release=$(sed -n 's/^Release: *\([^%]*\).*/\1/p' "$recipe")
package() { echo "$rpms/$1-$version-$release.x86_64.rpm"; }

# A debug file for each library and program, named as find-debuginfo names them, in the debuginfo
# package of the package that holds it (Fedora's _debuginfo_subpackages); the sources the debug
# information names in the debugsource package.
for name in strkit strkit-demo; do
    debug_files=$(rpm -qlp "$(package "$name-debuginfo")")
    for file in $(rpm -qlp "$(package "$name")" | grep -E '/libstrkit\.so$|/bin/'); do
        grep -qxF "/usr/lib/debug$file-$version-$release.x86_64.debug" <<<"$debug_files" ||
            fail "$name-debuginfo holds no debug file for $file"
    done
done
sources=$(rpm -qlp "$(package strkit-debugsource)")
for file in string/mystrlen.cpp string/internal/blocks.h string/main.cpp threads/main.cpp; do
    grep -qxF "/usr/src/debug/strkit-$version-$release.x86_64/$file" <<<"$sources" ||
        fail "strkit-debugsource holds no $file:"$'\n'"$sources"
done
# Configured without the suite (--without check), with the distribution's optimisation alone: the
# build type None adds no -O of its own after the distribution's flags.
! grep -q 'tests/CMakeFiles/' "$work/build.log" || fail "--without check built the tests"
compile=$(grep -m1 -E -- '-c [^ ]*/string/mystrlen\.cpp' "$work/build.log")
optimisations=$(grep -oE -- ' -O[0-9s]?( |$)' <<<"$compile" | wc -l)
((optimisations == 1)) || fail "mystrlen.cpp is compiled with $optimisations -O options: $compile"
# The manual pages compressed, as brp-compress does them.
uncompressed=$(rpm -qlp "$rpms"/*.rpm | grep '^/usr/share/man/man' | grep -v '\.gz$' || true)
[[ -z $uncompressed ]] || fail "manual pages not compressed: $uncompressed"
# Every directory the install makes belongs to exactly one package; the system's own (filesystem's,
# pkgconf's, cmake-filesystem's) to none of these, nor rpm's own build-id links.
system='^/usr(/bin|/include|/lib64|/lib64/pkgconfig|/lib64/cmake|/share|/share/doc|/share/licenses|/share/man|/share/man/man[0-9])?$'
listing=$(for name in strkit strkit-devel strkit-static strkit-demo; do
    rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$(package "$name")" | sed "s|^|$name |"
done)
owners() { awk -v dir="$1" '$2 ~ /^d/ && $3 == dir { print $1 }' <<<"$listing"; }
while read -r dir; do
    count=$(owners "$dir" | wc -l)
    ((count == 1)) || fail "$dir belongs to $count packages: $(owners "$dir" | tr '\n' ' ')"
done < <(awk '$2 !~ /^d/ && $3 !~ "^/usr/lib/[.]build-id/" { print $3 }' <<<"$listing" | while read -r file; do
    dir=$(dirname "$file")
    while ! [[ $dir =~ $system ]]; do
        echo "$dir"
        dir=$(dirname "$dir")
    done
done | sort -u)
unpacked=$work/unpacked
mkdir -p "$unpacked"
for name in strkit strkit-devel strkit-static strkit-demo; do
    (cd "$unpacked" && rpm2cpio "$(package $name)" | cpio -idm --quiet)
done
for program in "$unpacked"/usr/bin/*; do
    (($(readelf -d "$program" | grep -cE 'RUNPATH|RPATH') == 0)) || fail "${program#"$unpacked"} has a RUNPATH"
done
provides() { rpm -qp --provides "$(package "$1")"; }
requires() { rpm -qp --requires "$(package "$1")"; }
grep -qx 'libstrkit.so()(64bit)' <(provides strkit) || fail "strkit provides: $(provides strkit)"
grep -qx "pkgconfig(strkit) = $version" <(provides strkit-devel) || fail "strkit-devel provides: $(provides strkit-devel)"
grep -qx 'libstrkit.so()(64bit)' <(requires strkit-demo) || fail "strkit-demo requires: $(requires strkit-demo)"
grep -qx "strkit(x86-64) = $version-$release" <(requires strkit-devel) || fail "strkit-devel requires: $(requires strkit-devel)"
grep -qx "strkit-devel(x86-64) = $version-$release" <(requires strkit-static) || fail "strkit-static requires: $(requires strkit-static)"

# The recipe, the binary packages and the source package.
report=$(rpmlint -c "$source/packaging/rpm/rpmlint.toml" "$recipe" "$rpms"/*.rpm "$work"/top/SRPMS/*.rpm 2>&1 || true)
errors=$(grep ': E: ' <<<"$report" | grep -v ': E: invalid-soname /usr/lib64/libstrkit.so libstrkit.so$' || true)
[[ -z $errors ]] || fail "rpmlint:"$'\n'"$errors"
! grep ': W: manpage-not-compressed' <<<"$report" || fail "rpmlint: manual pages not compressed"
echo "rpm.sh: $(find "$rpms" -name '*.rpm' | wc -l) packages, rpmlint clean but for invalid-soname"
