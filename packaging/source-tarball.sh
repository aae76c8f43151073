#!/usr/bin/env bash
# source-tarball.sh [COMMIT] [DIR]: the source release of COMMIT (HEAD by default) as
# DIR/strkit-<version>.tar.gz (DIR: the current one), made from what the commit holds alone
# (git archive), every file with the commit's time and the gzip header without a name or a time, so
# that every checkout of the commit gives the same bytes. Prints the tarball's path.
set -euo pipefail
commit=${1:-HEAD} dir=${2:-.}
top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
version=$(git -C "$top" show "$commit:CMakeLists.txt" | sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' | head -1)
[[ -n $version ]] || { echo "source-tarball.sh: no project version in $commit's CMakeLists.txt" >&2; exit 1; }
tarball=$dir/strkit-$version.tar.gz
git -C "$top" archive --format=tar --prefix="strkit-$version/" "$commit" | gzip -n -9 >"$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball"
