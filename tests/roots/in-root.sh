#!/usr/bin/env bash
# in-root.sh ROOT USER COMMAND...: runs COMMAND in the unpacked root ROOT as USER (root, or a user
# that ROOT's /etc/passwd names), in a mount namespace of its own, with /proc and this machine's
# /dev mounted, but not /dev/pts, as a build root that mounts /dev alone: no pseudo-terminal can
# be opened there. The environment is a fresh one (HOME, PATH, LANG): COMMAND may start with env.
set -euo pipefail
root=$1 user=$2
shift 2
read -r uid gid home < <(awk -F: -v user="$user" '$1 == user { print $3, $4, $6 }' "$root/etc/passwd") ||
    { echo "in-root.sh: $root has no user $user" >&2; exit 1; }
# shellcheck disable=SC2016 # expanded by the inner shell
exec unshare --mount --fork -- bash -euc '
    root=$1 uid=$2 gid=$3 home=$4
    shift 4
    mount --make-rprivate /
    mount -t proc proc "$root/proc"
    mount --bind /dev "$root/dev"
    exec chroot "$root" /usr/bin/setpriv --reuid="$uid" --regid="$gid" --clear-groups \
        /usr/bin/env -i HOME="$home" LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
' in-root "$root" "$uid" "$gid" "$home" "$@"
