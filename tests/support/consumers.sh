# shellcheck shell=bash
# Sourced by the checks that build programs against an installed or packaged strkit.

# words ARRAY COMMAND...: ARRAY set to COMMAND's output taken as the shell takes words, the way
# pkg-config's output is meant (a space in a path comes escaped).
# shellcheck disable=SC2034 # into names the caller's array, which the eval sets
words() { local -n into=$1; shift; local out; out=$("$@"); eval "into=($out)"; }

# reachable VAR [sysroot]: VAR's directory, or where its path holds a ' or a $, a symbolic link to it
# from a folder of its own below TMPDIR, removed when the script ends. pkg-config escapes a space in
# the paths it writes for the shell, but not these, which the shell would take as its own; and it
# puts its sysroot before a path as it is, so a sysroot's path with a space needs the link too.
reachable() {
    local -n dir=$1
    local unsafe="*[\'\$]*"
    [[ ${2:-} != sysroot ]] || unsafe="*[\'\$ ]*"
    # shellcheck disable=SC2053 # a pattern, on purpose
    if [[ $dir == $unsafe ]]; then
        strkit_reachable_folder=$(mktemp -d "${TMPDIR:-/tmp}/strkit-pc.XXXXXX")
        trap 'rm -rf "$strkit_reachable_folder"' EXIT
        ln -s "$dir" "$strkit_reachable_folder/dest"
        dir=$strkit_reachable_folder/dest
    fi
}

# The consumer program's output (tests/consumer/expected-output.txt), with $1, what mystrrev
# writes, in its place.
strkit_expected_output=$(cd "$(dirname "${BASH_SOURCE[0]}")/../consumer" && pwd)/expected-output.txt
# shellcheck disable=SC2120 # the marker is optional
expect() { sed "s/@REVERSE_MARKER@/$*/" "$strkit_expected_output"; }
