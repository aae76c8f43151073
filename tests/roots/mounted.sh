#!/usr/bin/env bash
# mounted.sh ROOT COMMAND...: runs COMMAND, on this machine, in a mount namespace of its own where
# the unpacked root ROOT has /proc and this machine's /dev mounted, but not /dev/pts, as a build
# root that mounts /dev alone: no pseudo-terminal can be opened there. For a command that enters
# ROOT itself (chroot, autopkgtest's chroot testbed).
set -euo pipefail
root=$1
shift
# shellcheck disable=SC2016 # expanded by the inner shell
exec unshare --mount --fork -- bash -euc '
    root=$1
    shift
    mount --make-rprivate /
    mount -t proc proc "$root/proc"
    mount --bind /dev "$root/dev"
    exec "$@"
' mounted "$root" "$@"
