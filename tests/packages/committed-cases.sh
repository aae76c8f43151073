#!/usr/bin/env bash
# committed-cases.sh WORK: committed.sh, which the package checks source, lets a clean checkout
# through and skips (77, naming the change) a checkout whose tracked files differ from the commit,
# and a folder that is no checkout.
set -euo pipefail
command -v git >/dev/null || { echo "skipped: no git here (a package's build root, say)"; exit 77; }
work=$1
export GIT_CEILING_DIRECTORIES=$work # the folder that is no checkout may lie inside one
rm -rf "$work" && mkdir -p "$work/repo" "$work/plain"
git -C "$work/repo" init -q
echo one >"$work/repo/file"
git -C "$work/repo" add file
git -C "$work/repo" -c user.name=strkit -c user.email=strkit@invalid commit -q -m one
# case DIR STATUS TEXT: committed DIR exits STATUS (0: returns) and writes TEXT among its words.
status=0
case_of() {
    local out code=0
    out=$(bash -c '. "$0"; committed "$1"; echo returned' "$(dirname "$0")/committed.sh" "$1" 2>&1) || code=$?
    if [[ $code != "$2" || $out != *"$3"* ]]; then
        echo "committed $1: status $code, wrote: $out (expected $2 and \"$3\")" >&2
        status=1
    fi
}
case_of "$work/repo" 0 returned
echo untracked >"$work/repo/other"
case_of "$work/repo" 0 returned
echo two >"$work/repo/file"
case_of "$work/repo" 77 " M file"
case_of "$work/plain" 77 "is not a git checkout"
exit $status
