#!/usr/bin/env bash
# in-root.sh ROOT USER COMMAND...: runs COMMAND in the unpacked root ROOT as USER (root, or a user
# that ROOT's /etc/passwd names), in a mount namespace of its own, with /proc and this machine's
# /dev mounted, but not /dev/pts, as a build root that mounts /dev alone: no pseudo-terminal can
# be opened there. The environment is a fresh one (HOME, PATH, LANG): COMMAND may start with env.
set -euo pipefail
root=$1 user=$2
shift 2
home=$(awk -F: -v user="$user" '$1 == user { print $6 }' "$root/etc/passwd")
[[ -n $home ]] || { echo "in-root.sh: $root has no user $user" >&2; exit 1; }
# shellcheck disable=SC2016 # expanded by the inner shell
exec unshare --mount --fork -- bash -euc '
    root=$1 user=$2 home=$3
    shift 3
    mount --make-rprivate /
    mount -t proc proc "$root/proc"
    mount --bind /dev "$root/dev"
    exec chroot --userspec="$user:$user" "$root" /usr/bin/env -i HOME="$home" LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
' in-root "$root" "$user" "$home" "$@"
