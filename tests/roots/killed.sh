#!/usr/bin/env bash
# killed.sh WORK: minimal-root.sh killed with SIGKILL while mmdebstrap has the root it makes mounted
# (as CI's time limit or the OOM killer kills it, its whole process group at once) leaves no mount
# on this machine below WORK. Skips where the root cannot be made here (not root, no mirror).
set -euo pipefail
work=$1
here=$(cd "$(dirname "$0")" && pwd)
[[ $(id -u) == 0 ]] || { echo "skipped: mmdebstrap mounts in the root it makes as root only"; exit 77; }
rm -rf "$work" && mkdir -p "$work"
work=$(cd "$work" && pwd -P)
setsid bash "$here/minimal-root.sh" "$work/root.tar" >"$work/log" 2>&1 &
group=$!
# mounted: whether any process of the group has a mount below WORK.
mounted() {
    local pid
    for pid in $(pgrep -g "$group"); do
        grep -qF " $work/" "/proc/$pid/mountinfo" 2>/dev/null && return 0
    done
    return 1
}
for ((waited = 0; waited < 600; waited++)); do
    mounted && break
    if ! kill -0 "$group" 2>/dev/null; then
        echo "skipped: minimal-root.sh ended before mmdebstrap mounted anything:"
        tail -5 "$work/log"
        exit 77
    fi
    sleep 0.5
done
mounted || { kill -KILL -- "-$group"; echo "skipped: mmdebstrap mounted nothing in 300 s"; exit 77; }
kill -KILL -- "-$group"
{ wait "$group"; } 2>/dev/null || true
while pgrep -g "$group" >/dev/null; do sleep 0.2; done
left=$(grep -F " $work/" /proc/self/mountinfo || true)
if [[ -n $left ]]; then
    echo "killed.sh: mounts left on this machine:"$'\n'"$left" >&2
    grep -F " $work/" /proc/self/mountinfo | awk '{ print $5 }' | sort -r | xargs -r umount -l
    exit 1
fi
echo "killed.sh: killed while mounted, minimal-root.sh leaves no mount"
