#!/usr/bin/env bash
# in-root.sh ROOT USER COMMAND...: runs COMMAND in the unpacked root ROOT as USER (root, or a user
# that ROOT's /etc/passwd names), with ROOT's mounts as mounted.sh makes them (no /dev/pts). The
# environment is a fresh one (HOME, PATH, LANG): COMMAND may start with env.
set -euo pipefail
root=$1 user=$2
shift 2
read -r uid gid home < <(awk -F: -v user="$user" '$1 == user { print $3, $4, $6 }' "$root/etc/passwd") ||
    { echo "in-root.sh: $root has no user $user" >&2; exit 1; }
exec bash "$(dirname "$0")/mounted.sh" "$root" chroot "$root" \
    /usr/bin/setpriv --reuid="$uid" --regid="$gid" --clear-groups \
    /usr/bin/env -i HOME="$home" LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
