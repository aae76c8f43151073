#!/usr/bin/env bash
# unpack-root.sh TARBALL ROOT USER: ROOT, fresh, from the minimal root's TARBALL (minimal-root.sh),
# with a user USER whose home it has, for in-root.sh. USER's uid and gid are the first from 60000
# that this machine's own passwd and group do not hold, so that no account here owns what USER
# writes (chown --reference="ROOT/home/USER" gives a folder to USER).
set -euo pipefail
tarball=$1 root=$2 user=$3
id=60000
while getent passwd "$id" >/dev/null || getent group "$id" >/dev/null; do
    id=$((id + 1))
done
rm -rf "$root" && mkdir -p "$root"
tar -xf "$tarball" -C "$root"
echo "$user:x:$id:$id::/home/$user:/bin/bash" >>"$root/etc/passwd"
echo "$user:x:$id:" >>"$root/etc/group"
mkdir -p "$root/home/$user"
chown "$id:$id" "$root/home/$user"
