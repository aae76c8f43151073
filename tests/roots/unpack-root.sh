#!/usr/bin/env bash
# unpack-root.sh TARBALL ROOT USER: ROOT, fresh, from the minimal root's TARBALL (minimal-root.sh),
# with a user USER (uid 1000) whose home it has, for in-root.sh.
set -euo pipefail
tarball=$1 root=$2 user=$3
rm -rf "$root" && mkdir -p "$root"
tar -xf "$tarball" -C "$root"
echo "$user:x:1000:1000::/home/$user:/bin/bash" >>"$root/etc/passwd"
echo "$user:x:1000:" >>"$root/etc/group"
mkdir -p "$root/home/$user"
chown 1000:1000 "$root/home/$user"
