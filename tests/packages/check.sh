#!/usr/bin/env bash
# check.sh BUILD_DIR WORK: makes the Debian packages of the build with CPack into WORK and checks
# them with lintian, which must report nothing that cmake/debian/ does not override with a reason;
# the library's package runs ldconfig through its trigger and names its SONAME in a symbols file;
# the packages with the programs and the headers depend on the library's.
set -euo pipefail
build=$1 work=$2
rm -rf "$work"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >/dev/null
status=0
report=$(lintian --fail-on error,warning,info,pedantic --display-info --pedantic "$work"/*.deb 2>&1) || status=$?
grep -v '^running with root privileges is not recommended!$' <<<"$report" || true
((status == 0))
runtime=$(echo "$work"/libstrkit_*.deb)
[[ "$(dpkg-deb --info "$runtime" triggers)" == "activate-noawait ldconfig" ]]
symbols=$(dpkg-deb --info "$runtime" symbols)
[[ "${symbols%%$'\n'*}" == "libstrkit.so libstrkit #MINVER#" ]]
for package in strkit-demo libstrkit-dev; do
    depends=$(dpkg-deb --field "$work/${package}_"*.deb Depends)
    [[ "$depends" =~ (^|, )libstrkit\ \( ]] || { echo "$package does not depend on libstrkit: $depends" >&2; exit 1; }
done
