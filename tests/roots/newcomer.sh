#!/usr/bin/env bash
# newcomer.sh [WORK]: the README's quick start as a newcomer meets it. In a minimal Debian root
# (minimal-root.sh: apt and only what the README names for the first command), as a user other
# than root, without a terminal, in a copy of the sources as a clone has them, the README's two
# commands run as they are written: the first must print the README's dialogue, the second must
# pass and name what it leaves out. The root's tarball is STRKIT_MINIMAL_ROOT, or made in WORK
# (build/newcomer by default).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
work=${1:-$source_dir/build/newcomer}
tarball=${STRKIT_MINIMAL_ROOT:-$work/minimal-root.tar}
fail() { echo "newcomer.sh: $*" >&2; exit 1; }

# The README's two commands, and the dialogue of its session without the words typed, which must
# be strdemo's (tests/strdemo/dialogue.txt).
readme=$source_dir/README.md
# shellcheck disable=SC2016 # backquotes and $ of the README's text, not the shell's
mapfile -t commands < <(sed -n '/^## Quick start/,/^## /p' "$readme" | sed -n '/^```sh$/,/^```$/p' | sed '1d;$d')
((${#commands[@]} == 2)) || fail "the README's quick start has ${#commands[@]} commands, not 2"
dialogue=$(sed -n '/^\$ build\/dev\/bin\/strdemo$/,/^\$ /p' "$readme" | sed '1d;$d' | grep -vx 'hello world')
[[ $dialogue == "$(bash "$source_dir/tests/strdemo/dialogue.sh" hello world)" ]] ||
    fail "the README's session is not strdemo's dialogue (tests/strdemo/dialogue.txt)"

for tool in unshare chroot setpriv; do
    command -v "$tool" >/dev/null || fail "needs $tool (Debian: util-linux, coreutils) to run the commands in a root; none ran"
done
mkdir -p "$work"
bash "$here/minimal-root.sh" "$tarball"
root=$work/root
bash "$here/unpack-root.sh" "$tarball" "$root" newcomer
tree=$root/home/newcomer/strkit
mkdir -p "$tree"
git -C "$source_dir" ls-files -z | (cd "$source_dir" && tar --null -T - -cf -) | tar -xf - -C "$tree"
chown -R --reference="$root/home/newcomer" "$tree"
# The builder's parallelism, as .ci/run sets it, is the newcomer's too.
parallelism=()
for variable in CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL; do
    if [[ -n ${!variable:-} ]]; then
        parallelism+=("$variable=${!variable}")
    fi
done
run() { # run LOG STDIN COMMAND: COMMAND in the sources' copy, as the newcomer
    bash "$here/in-root.sh" "$root" newcomer env "${parallelism[@]}" sh -c "cd ~/strkit && $3" <"$2" >"$work/$1" 2>&1
}

printf 'hello world\n' >"$work/words"
run first.log "$work/words" "${commands[0]}" || { tail -30 "$work/first.log" >&2; fail "the first command failed (first.log)"; }
[[ "$(tail -n "$(wc -l <<<"$dialogue")" "$work/first.log")" == "$dialogue" ]] ||
    { tail -30 "$work/first.log" >&2; fail "the first command does not end with the README's dialogue"; }
run second.log /dev/null "${commands[1]}" || { tail -60 "$work/second.log" >&2; fail "the second command failed (second.log)"; }
left_out=$(tr '\n' ' ' <"$work/second.log" | tr -s ' ' | sed -n 's/.*\(strkit: leaving out .*\) Install them.*/\1/p')
[[ $left_out == *"for want of GoogleTest"* ]] || fail "the second command does not name what it leaves out (second.log)"
echo "newcomer.sh: the README's two commands pass in a minimal root; $left_out"
