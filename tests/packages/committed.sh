# shellcheck shell=bash
# Sourced by the package checks, which build the last commit: its sources and its packaging, both
# from its source release. committed SOURCE_DIR skips the check (status 77) where SOURCE_DIR is no
# git checkout, or where its work tree differs from the commit, which the check would not test.
committed() {
    git -C "$1" rev-parse --verify -q HEAD >/dev/null || { echo "skipped: $1 is not a git checkout"; exit 77; }
    local changed
    changed=$(git -C "$1" status --porcelain --untracked-files=no)
    if [[ -n $changed ]]; then
        echo "skipped: the packages are built from the last commit, and the work tree differs from it;" \
            "commit first:"$'\n'"$changed"
        exit 77
    fi
}
