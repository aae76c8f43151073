#!/usr/bin/env bash
# minimal-root.sh TARBALL: a minimal Debian root, as a tarball, holding apt and only the packages
# that the README names for its first command. mmdebstrap makes it with this machine's own apt
# sources and options, so that it reaches the package registry as apt-get here does. Made once:
# an existing TARBALL is kept, so that the checks of one run share it.
set -euo pipefail
tarball=$1
[[ -s $tarball ]] && exit 0
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck disable=SC2016 # backquotes and $ of the README's text, not the shell's
packages=$(sed -n 's/^The first builds .*(Debian: `\([^`]*\)`).*/\1/p' "$source_dir/README.md")
[[ -n $packages ]] || { echo "minimal-root.sh: the README names no packages for its first command" >&2; exit 1; }
command -v mmdebstrap >/dev/null || { echo "minimal-root.sh: needs mmdebstrap (Debian: mmdebstrap)" >&2; exit 1; }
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
mkdir -p "$(dirname "$tarball")"
mmdebstrap --quiet --variant=apt --format=tar --include="${packages// /,}" "${options[@]}" \
    "$VERSION_CODENAME" "$tarball.part" "${sources[@]}"
mv "$tarball.part" "$tarball"
