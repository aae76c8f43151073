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
rm -rf "$temporary" && mkdir -p "$temporary"
if ! TMPDIR=$temporary "${namespace[@]}" mmdebstrap --quiet --variant=apt --format=tar --include="${packages// /,}" \
        "${options[@]}" "$VERSION_CODENAME" "$tarball.part" "${sources[@]}"; then
    rm -rf "$temporary" "$tarball.part"
    echo "minimal-root.sh: mmdebstrap could not make the root (above): it needs the package mirror that" \
        "this machine's apt sources name (${sources[*]}) to be reachable, $reuse" >&2
    exit 1
fi
rm -rf "$temporary"
mv "$tarball.part" "$tarball"
