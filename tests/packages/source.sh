#!/usr/bin/env bash
# source.sh SOURCE_DIR WORK: the source release (packaging/source-tarball.sh) of the last commit,
# made in two clones of it at other paths, with other file times and with a build folder, an
# editor's folder and notes of their own beside the sources, is the same byte for byte, holds the
# committed files alone, and every one of them with the commit's time; and Lint.shellcheck passes
# in its sources, which hold no repository.
set -euo pipefail
export TZ=UTC # tar lists the times in it
source=$1 work=$2
fail() { echo "source.sh: $*" >&2; exit 1; }
# shellcheck source=committed.sh
. "$(dirname "$0")/committed.sh"
committed "$source"
rm -rf "$work" && mkdir -p "$work"
commit=$(git -C "$source" rev-parse HEAD)
for clone in one two/deeper; do
    git clone -q --no-local "$source" "$work/$clone"
    git -C "$work/$clone" checkout -q "$commit"
    mkdir -p "$work/$clone/cmake-build-debug" "$work/$clone/.idea"
    echo scratch >"$work/$clone/notes.txt"
    echo scratch >"$work/$clone/cmake-build-debug/CMakeCache.txt"
    mkdir -p "$work/$clone.out"
    (cd "$work/$clone" && bash packaging/source-tarball.sh HEAD "$work/$clone.out" >/dev/null)
    sleep 1
    find "$work/$clone" -type f -not -path '*/.git/*' -exec touch {} +
done
one=$(echo "$work/one.out"/strkit-*.tar.gz)
two=$(echo "$work/two/deeper.out"/strkit-*.tar.gz)
cmp -s "$one" "$two" || fail "two clones of one commit give two tarballs"
listed=$(tar -tzf "$one" | grep -v '/$' | sed 's|^[^/]*/||' | sort)
in_commit=$(git -C "$source" ls-tree -r --name-only "$commit" | sort)
[[ $listed == "$in_commit" ]] || fail "the tarball holds other than the commit's files:"$'\n'"$(diff <(echo "$in_commit") <(echo "$listed"))"
time=$(git -C "$source" log -1 --format=%ct "$commit")
others=$(tar --full-time -tvzf "$one" | awk '{ print $4 " " $5 }' | sort -u | grep -vx "$(date -u -d "@$time" '+%Y-%m-%d %H:%M:%S')" || true)
[[ -z $others ]] || fail "files with other times than the commit's: $others"
# Its files 0644 or 0755 and its folders 0755, whatever git's umask.
modes=$(tar -tvzf "$one" | awk '$1 !~ /^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x)$/ { print $1, $6 }')
[[ -z $modes ]] || fail "entries at other modes:"$'\n'"$modes"
# Named for the tree it holds: the version for the commit that set it, a snapshot after it
# (<version>+git<date>.<hash>) for any other, so that the commit before, whose tree differs, gives
# another name.
version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' "$source/CMakeLists.txt" | head -1)
name=$(basename "$one" .tar.gz)
[[ $name =~ ^strkit-${version//./\\.}(\+git[0-9]{8}\.[0-9a-f]{12})?$ ]] || fail "the tarball is named $name"
if git -C "$source" rev-parse -q --verify "$commit~1" >/dev/null &&
        [[ $(git -C "$source" rev-parse "$commit^{tree}") != $(git -C "$source" rev-parse "$commit~1^{tree}") ]]; then
    mkdir -p "$work/before"
    before=$(cd "$source" && bash packaging/source-tarball.sh "$commit~1" "$work/before")
    [[ $(basename "$before" .tar.gz) != "$name" ]] || fail "the commit before, another tree, gives the same name, $name"
fi
# The release commit, the last to set the version, is the release by its hash and checked out
# (this commit's script, in a clone at that commit).
release=$(git -C "$source" log -1 --format=%H -G '^ *VERSION [0-9.]+$' "$commit" -- CMakeLists.txt)
[[ -n $release ]] || fail "no commit sets the version $version"
git -C "$work/one" checkout -q "$release"
git -C "$source" show "$commit:packaging/source-tarball.sh" >"$work/one/packaging/source-tarball.sh"
for named in "$release" HEAD; do
    mkdir -p "$work/release-$named"
    got=$(cd "$work/one" && bash packaging/source-tarball.sh "$named" "$work/release-$named")
    [[ $(basename "$got") == "strkit-$version.tar.gz" ]] || fail "the release commit, as $named, gives $(basename "$got")"
done
git -C "$work/one" checkout -q -f "$commit"

# The release's sources, without a repository, lint their own scripts.
tar -xzf "$one" -C "$work"
unpacked=$(echo "$work"/strkit-*/)
cmake -S "$unpacked" -B "$work/lint" -DSTRKIT_LINT=ON >"$work/lint.log" 2>&1 ||
    fail "the release's sources do not configure for lint:"$'\n'"$(tail -20 "$work/lint.log")"
(cd "$work/lint" && ctest -R '^Lint[.]shellcheck$' --no-tests=error --output-on-failure >>"$work/lint.log" 2>&1) ||
    fail "Lint.shellcheck fails in the release's sources:"$'\n'"$(tail -20 "$work/lint.log")"
echo "source.sh: $(basename "$one"), the same from two clones, its scripts linted without a repository"
