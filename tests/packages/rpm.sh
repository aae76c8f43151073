#!/usr/bin/env bash
# rpm.sh SOURCE_DIR WORK: builds the RPMs as a Fedora packager would, with rpmbuild -ba from the
# recipe packaging/rpm/strkit.rpmbuild and the source release of the commit
# (packaging/source-tarball.sh), with this machine's rpm and, where Fedora's own macros are
# missing, packaging/rpm/fedora-macros. rpmbuild itself fails on a file installed but not
# packaged. Then checks: the debuginfo package holds a debug file for each library and each
# program; no program has a RUNPATH; the Provides and Requires that link the packages
# (libstrkit.so()(64bit), pkgconfig(strkit)); and rpmlint, with Fedora's filters
# (packaging/rpm/rpmlint.toml), reports no error in the binary packages but invalid-soname. The
# build skips %check (--nocheck): the suite runs with a distribution's flags in Package.debian and
# in every workflow, and a build root's rpm database knows none of the Fedora names in
# BuildRequires (--nodeps).
set -euo pipefail
source=$1 work=$2
fail() { echo "rpm.sh: $*" >&2; exit 1; }
# shellcheck source=committed.sh
. "$(dirname "$0")/committed.sh"
committed "$source"
recipe=$source/packaging/rpm/strkit.rpmbuild
version=$(sed -n 's/^Version: *//p' "$recipe")
project_version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' "$source/CMakeLists.txt" | head -1)
[[ $version == "$project_version" ]] || fail "strkit.rpmbuild is at $version, project() at $project_version"
rm -rf "$work" && mkdir -p "$work/sources"
# rpmbuild sets the flags and the generator; none come from the environment of the tests.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS CMAKE_GENERATOR
bash "$source/packaging/source-tarball.sh" HEAD "$work/sources" >/dev/null
if ! rpmbuild --define "_topdir $work/top" --define "_sourcedir $work/sources" \
        --load "$source/packaging/rpm/fedora-macros" --nodeps --nocheck -ba "$recipe" >"$work/build.log" 2>&1; then
    tail -40 "$work/build.log" >&2
    fail "rpmbuild failed (build.log)"
fi
rpms=$work/top/RPMS/x86_64
release=$(sed -n 's/^Release: *\([^%]*\).*/\1/p' "$recipe")
package() { echo "$rpms/$1-$version-$release.x86_64.rpm"; }

# A debug file for each library and program, named as find-debuginfo names them.
debug_files=$(rpm -qlp "$(package strkit-debuginfo)")
for file in $(rpm -qlp "$(package strkit)" "$(package strkit-demo)" | grep -E '/libstrkit\.so$|/bin/'); do
    grep -qxF "/usr/lib/debug$file-$version-$release.x86_64.debug" <<<"$debug_files" ||
        fail "strkit-debuginfo holds no debug file for $file"
done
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

# The binary packages: the source package holds the recipe under this project's name for it,
# where rpmlint wants the name Fedora's package sources give it.
report=$(rpmlint -c "$source/packaging/rpm/rpmlint.toml" "$rpms"/*.rpm 2>&1 || true)
errors=$(grep ': E: ' <<<"$report" | grep -v ': E: invalid-soname /usr/lib64/libstrkit.so libstrkit.so$' || true)
[[ -z $errors ]] || fail "rpmlint:"$'\n'"$errors"
echo "rpm.sh: $(find "$rpms" -name '*.rpm' | wc -l) packages, rpmlint clean but for invalid-soname"
