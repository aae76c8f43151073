#!/usr/bin/env bash
# check.sh BUILD_DIR WORK: makes the Debian packages of the build with CPack into WORK and checks
# them with lintian, which must report nothing that cmake/debian/ does not override with a reason;
# the library's package runs ldconfig through its trigger and names its SONAME in a symbols file;
# the packages with the programs and the headers depend on the library's; each holds its
# component of the install, no file more or less, beside its own documents. They are made under
# umask 077, and their directories are 0755, their files 0644 and their programs 0755 all the same.
# The tarball, unpacked anywhere, serves a program built with its pkg-config file or CMake package.
set -euo pipefail
build=$1 work=$2
rm -rf "$work"
fail() { echo "$*" >&2; exit 1; }
# Made under a umask that keeps everything private: the packages' modes must not follow it.
(umask 077 && cpack --config "$build/CPackConfig.cmake" -G "DEB;TGZ" -B "$work" >/dev/null)
status=0
report=$(lintian --fail-on error,warning,info,pedantic --display-info --pedantic "$work"/*.deb 2>&1) || status=$?
grep -v '^running with root privileges is not recommended!$' <<<"$report" || true
((status == 0)) || fail "lintian reported the tags above, which cmake/debian/ does not override"
runtime=$(echo "$work"/libstrkit_*.deb)
[[ "$(dpkg-deb --info "$runtime" triggers)" == "activate-noawait ldconfig" ]] ||
    fail "libstrkit's triggers: $(dpkg-deb --info "$runtime" triggers)"
symbols=$(dpkg-deb --info "$runtime" symbols)
[[ "${symbols%%$'\n'*}" == "libstrkit.so libstrkit #MINVER#" ]] || fail "libstrkit's symbols: $symbols"
field() { dpkg-deb --field "$work/$1_"*.deb "$2"; }
# Each package holds its component of the install, and its own copyright, changelog and overrides.
for component_package in strkit_runtime:libstrkit strkit_development:libstrkit-dev strkit_programs:strkit-demo; do
    component=${component_package%%:*} package=${component_package#*:}
    DESTDIR=$work/components/$component cmake --install "$build" --component "$component" >/dev/null
    own=(-e "^/usr/share/doc/$package/" -e "^/usr/share/lintian/overrides/$package$")
    expected=$(cd "$work/components/$component" && find . ! -type d | sed 's|^\.||' | grep -v "${own[@]}" | sort)
    held=$(dpkg-deb --contents "$work/$package"_*.deb | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\.||' |
        grep -v "${own[@]}" | sort)
    [[ "$held" == "$expected" ]] ||
        fail "$package holds, beside its own documents:"$'\n'"$held"$'\n'"where its component installs:"$'\n'"$expected"
done
[[ "$(field strkit-demo Depends)" =~ (^|, )libstrkit\ \(\>=\  ]] || fail "strkit-demo: Depends: $(field strkit-demo Depends)"
[[ "$(field libstrkit-dev Depends)" =~ (^|, )libstrkit\ \(=\  ]] || fail "libstrkit-dev: Depends: $(field libstrkit-dev Depends)"
# What the binaries need of the C library is dpkg-shlibdeps', not written by hand.
for package in libstrkit strkit-demo; do
    [[ "$(field $package Depends)" =~ (^|, )libc6\ \(\>=\  ]] || fail "$package: Depends: $(field $package Depends)"
done
for package in libstrkit libstrkit-dev; do
    [[ "$(field $package Multi-Arch)" == same ]] || fail "$package: Multi-Arch: $(field $package Multi-Arch)"
done
# Each package has a synopsis of its own.
synopses=$(for package in libstrkit libstrkit-dev strkit-demo; do field $package Description | head -1; done)
[[ $(sort -u <<<"$synopses" | wc -l) == 3 ]] || fail "the packages share a synopsis: $synopses"
# The library's package runs no maintainer script: its trigger runs ldconfig.
[[ -z "$(dpkg-deb --info "$runtime" | grep -E ' (postinst|postrm) ')" ]] || fail "libstrkit has maintainer scripts"
for archive in "$work"/*.deb "$work"/*.tar.gz; do
    if [[ "$archive" == *.deb ]]; then listing=$(dpkg-deb --contents "$archive"); else listing=$(tar -tvzf "$archive"); fi
    modes=$(awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" || $1 ~ /^-/ && $1 != ($6 ~ /\/bin\/[^\/]+$/ ? "-rwxr-xr-x" : "-rw-r--r--")' <<<"$listing")
    [[ -z "$modes" ]] || { printf '%s: modes that follow the umask:\n%s\n' "$archive" "$modes" >&2; exit 1; }
done

consumers=$(cd "$(dirname "$0")/../install" && pwd)
unpacked=$work/unpacked/at/some/place
mkdir -p "$unpacked" && tar -xzf "$work"/*.tar.gz -C "$unpacked" --strip-components=1
pc=$(find "$unpacked" -name strkit.pc)
libdir=$(dirname "$(dirname "$pc")")
expected="100mystl 5 hello 1 olleh"
# Its strdemo finds its library where it lies; the .deb file's needs no RUNPATH (/usr/lib is searched).
[[ "$(echo hello world | "$unpacked/bin/strdemo")" == *"Reverse:olleh world" ]] || fail "the tarball's strdemo does not run"
dpkg-deb --extract "$work"/strkit-demo_*.deb "$work/strkit-demo"
[[ -z "$(readelf -d "$work/strkit-demo/usr/bin/strdemo" | grep RUNPATH)" ]] || fail "the .deb's strdemo has a RUNPATH"
for define_prefix in "" --define-prefix; do
    flags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config $define_prefix --cflags --libs strkit)
    cc "$consumers/c-consumer/main.c" $flags -o "$work/pc-consumer"
    [[ "$(LD_LIBRARY_PATH=$libdir "$work/pc-consumer")" == "$expected" ]] ||
        fail "the tarball's strkit.pc does not serve (pkg-config $define_prefix: $flags)"
done
cmake -S "$consumers/cmake-consumer" -B "$work/cmake-consumer" -DCMAKE_PREFIX_PATH="$unpacked" >/dev/null
cmake --build "$work/cmake-consumer" >/dev/null
[[ "$("$work/cmake-consumer/consumer_shared")" == "$expected" ]] || { echo "the tarball's CMake package does not serve" >&2; exit 1; }
