#!/usr/bin/env bash
# manual.sh DEST: the manual pages are installed and render without warnings.
. "$(dirname "$0")/common.sh"
dest=$1
pages=(man3/strkit.3 man1/strdemo.1 man1/threaddemo.1)
for unit in "${units[@]}"; do
    pages+=("man3/$unit.3")
done
for page in "${pages[@]}"; do
    file="$dest$(full "$mandir")/$page"
    [[ -e "$file" ]] || { echo "missing $file" >&2; exit 1; }
    warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
    same "man -l $page warnings" "" "$warnings"
done
