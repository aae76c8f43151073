#!/usr/bin/env bash
# source-tarball.sh [COMMIT] [DIR]: the source release of COMMIT (HEAD by default) as
# DIR/strkit-<name>.tar.gz (DIR: the current one), made from what the commit holds alone (git
# archive, files 0644 or 0755 and folders 0755 whatever git's umask), every file with the commit's
# time and the gzip header without a name or a time, so that every checkout of the commit gives the
# same bytes. Prints the tarball's path. <name> is the project's version for the release commit,
# the one that set that version (HACKING.md's release steps); any other commit is a snapshot after
# it, <version>+git<YYYYMMDD>.<hash> (its date and abbreviated hash), which sorts after the release
# and before the next one for dpkg and rpm alike: two different trees never share a name.
set -euo pipefail
commit=${1:-HEAD} dir=${2:-.}
top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$top" rev-parse --verify "$commit^{commit}")
version=$(git -C "$top" show "$commit:CMakeLists.txt" | sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' | head -1)
[[ -n $version ]] || { echo "source-tarball.sh: no project version in $commit's CMakeLists.txt" >&2; exit 1; }
released=$(git -C "$top" log -1 --format=%H -G '^ *VERSION [0-9.]+$' "$commit" -- CMakeLists.txt)
name=$version
if [[ $released != "$commit" ]]; then
    name=$version+git$(TZ=UTC git -C "$top" log -1 --date=format-local:%Y%m%d --format=%cd "$commit").$(git -C "$top" rev-parse --short=12 "$commit")
fi
tarball=$dir/strkit-$name.tar.gz
# Interrupted or failed (a full disk), it leaves no partial tarball.
trap 'rm -f "$tarball.part"' EXIT
git -C "$top" -c tar.umask=0022 archive --format=tar --prefix="strkit-$name/" "$commit" | gzip -n -9 >"$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball"
