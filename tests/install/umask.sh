#!/usr/bin/env bash
# umask.sh BUILD_DIR WORK: installed under umask 077, directories are 0755, files 0644 and
# programs 0755.
. "$(dirname "$0")/common.sh"
build=$1 work=$2
rm -rf "$work"
(umask 077 && DESTDIR=$work cmake --install "$build" >/dev/null)
modes=$(cd "$work" && find . -mindepth 1 ! -type l -printf '%y %m %p\n' | sed "s|\.$configured_prefix/||" |
    awk '$1 == "d" && $2 != 755 || $1 == "f" && $2 != ($3 ~ /^bin\//  ? 755 : 644)' || true)
same "modes that are not 0755 for directories and programs, 0644 for files" "" "$modes"
