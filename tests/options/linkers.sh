#!/usr/bin/env bash
# linkers.sh SOURCE_DIR WORK UNIT...: with the link flags that distributions use against undefined
# symbols (-z defs, --no-undefined), every build of libstrkit.so links with bfd, gold and lld, and
# defines in its dynamic symbol table the operations, one for each unit, and nothing else.
set -euo pipefail
source=$1 work=$2
shift 2
expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
rm -rf "$work"
status=0
for linker in bfd gold lld; do
    if ! command -v "ld.$linker" >/dev/null; then
        echo "linkers.sh: no ld.$linker here, left out"
        continue
    fi
    build=$work/$linker
    if ! LDFLAGS="-fuse-ld=$linker -Wl,-z,defs -Wl,--no-undefined" \
            cmake -S "$source" -B "$build" -DBUILD_TESTING=OFF -DSTRKIT_PROGRAMS=OFF >"$work.$linker.log" 2>&1 ||
        ! cmake --build "$build" >>"$work.$linker.log" 2>&1; then
        echo "$linker: the library does not link:" >&2
        tail -20 "$work.$linker.log" >&2
        status=1
        continue
    fi
    while IFS= read -r -d '' library; do
        defined=$(nm -D --defined-only "$library" | awk '{ print $3 }' | sort | tr '\n' ' ')
        if [[ "$defined" != "$expected" ]]; then
            echo "$linker: ${library#"$build"/} defines: $defined" >&2
            status=1
        fi
    done < <(find "$build/lib" -name libstrkit.so -print0)
done
exit $status
