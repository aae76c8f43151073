#!/usr/bin/env bash
# lib64-host.sh COMMAND [ARG...]: runs COMMAND as on a host whose CMake installs libraries to lib64
# by default (Fedora's, RHEL's, openSUSE's: any without /etc/debian_version, as GNUInstallDirs
# decides), in a mount namespace of its own where /etc is a copy without debian_version. Nothing
# outside the namespace changes, and nothing is left behind: the copy is on a tmpfs that goes with
# it. Needs root (unshare --mount).
set -euo pipefail
(($#)) || { echo "lib64-host.sh: no command to run" >&2; exit 2; }
if [[ ${STRKIT_IN_LIB64_HOST:-} != 1 ]]; then
    exec env STRKIT_IN_LIB64_HOST=1 unshare --mount --propagation private bash "$0" "$@"
fi
unset STRKIT_IN_LIB64_HOST
copy=$(mktemp -d)
mount -t tmpfs strkit-etc "$copy"
cp -a /etc/. "$copy"
rm -f "$copy/debian_version"
mount --bind "$copy" /etc
umount "$copy"
rmdir "$copy"
exec "$@"
