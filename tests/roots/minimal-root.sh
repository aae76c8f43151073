#!/usr/bin/env bash
# minimal-root.sh TARBALL: a minimal Debian root, as a tarball, holding apt and only the packages
# that the README names for its first command. mmdebstrap makes it with this machine's own apt
# sources and options, so that it reaches the package registry as apt-get here does. Made once:
# an existing TARBALL is kept, so that the checks of one run share it. As root, mmdebstrap runs in a
# mount namespace of its own, so that what it mounts in the root it makes goes with it however it
# ends (SIGKILL too), and its temporary files stay beside TARBALL.
set -euo pipefail
tarball=$1
[[ -s $tarball ]] && exit 0
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck disable=SC2016 # backquotes and $ of the README's text, not the shell's
packages=$(sed -n 's/^The first builds .*(Debian: `\([^`]*\)`).*/\1/p' "$source_dir/README.md")
[[ -n $packages ]] || { echo "minimal-root.sh: the README names no packages for its first command" >&2; exit 1; }
reuse="or name the tarball of a root made before in STRKIT_MINIMAL_ROOT"
command -v mmdebstrap >/dev/null || { echo "minimal-root.sh: needs mmdebstrap (Debian: mmdebstrap), $reuse" >&2; exit 1; }
namespace=()
if [[ $(id -u) == 0 ]]; then
    command -v unshare >/dev/null || { echo "minimal-root.sh: needs unshare (Debian: util-linux), $reuse" >&2; exit 1; }
    namespace=(unshare --mount --propagation private --)
fi
# shellcheck source=/dev/null
. /etc/os-release
sources=() options=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    if [[ -s $file ]] && grep -q '^[^#]' "$file"; then
        sources+=("$file")
    fi
done
for file in /etc/apt/apt.conf /etc/apt/apt.conf.d/*; do
    if [[ -f $file ]]; then
        options+=("--aptopt=$file")
    fi
done
temporary=$(dirname "$tarball")/minimal-root.tmp
log=$temporary.log
rm -rf "$temporary" && mkdir -p "$temporary"
# Stopped (SIGTERM, SIGINT, SIGHUP), it stops mmdebstrap too and leaves nothing behind.
child=
stop() {
    if [[ -n $child ]]; then
        kill -TERM "$child" 2>/dev/null || true
        wait "$child" 2>/dev/null || true
    fi
    rm -rf "$temporary" "$tarball.part" "$log"
    echo "minimal-root.sh: stopped by SIG$1 before the root was made" >&2
    exit $((128 + $(kill -l "$1")))
}
for signal in TERM INT HUP; do
    # shellcheck disable=SC2064 # the signal's name, now
    trap "stop $signal" "$signal"
done
TMPDIR=$temporary "${namespace[@]}" mmdebstrap --quiet --variant=apt --format=tar --include="${packages// /,}" \
    "${options[@]}" "$VERSION_CODENAME" "$tarball.part" "${sources[@]}" 2>"$log" &
child=$!
status=0
wait "$child" || status=$?
child=
if ((status != 0)); then
    cat "$log" >&2
    rm -rf "$temporary" "$tarball.part"
    if grep -q 'No space left on device' "$log"; then
        cause="the disk of $(dirname "$tarball") is full (above): free some space"
    elif ((status > 128)); then
        cause="mmdebstrap was stopped by SIG$(kill -l "$status"): run it again"
    else
        cause="it needs the package mirror that this machine's apt sources name (${sources[*]}) to be reachable"
    fi
    rm -f "$log"
    echo "minimal-root.sh: mmdebstrap could not make the root: $cause, $reuse" >&2
    exit 1
fi
rm -rf "$temporary" "$log"
mv "$tarball.part" "$tarball"
