#!/usr/bin/env bash
# linkers.sh SOURCE_DIR WORK UNIT...: with the link flags that distributions use against undefined
# symbols (-z defs, --no-undefined), every build of libstrkit.so links with bfd, gold and lld, and
# defines in its dynamic symbol table the operations, one for each unit, and nothing else. And a
# unit that refers to a function nothing defines fails the build, with each linker, with -z defs
# and without, the linker naming the function.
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
misspelt=$work/misspelt-source
mkdir -p "$misspelt"
tar -C "$source" --exclude=./.git --exclude='./build*' --exclude-tag-all=CMakeCache.txt -cf - . | tar -xf - -C "$misspelt"
printf '%s\n' 'extern "C" int strkit_misspelt(void);' 'int strkit_calls_the_misspelt() { return strkit_misspelt(); }' \
    >>"$misspelt/string/mystrcmp.cpp"
for linker in bfd gold lld; do
    command -v "ld.$linker" >/dev/null || continue
    for defs in "" "-Wl,-z,defs"; do
        build=$work/misspelt-$linker${defs:+-defs}
        log=$build.log
        # Without debug information: gold fails on clang's DWARF 5 as it looks for the line.
        if LDFLAGS="-fuse-ld=$linker $defs" cmake -S "$misspelt" -B "$build" -DBUILD_TESTING=OFF -DSTRKIT_PROGRAMS=OFF \
                -DSTRKIT_HWCAPS_LEVELS= -DCMAKE_BUILD_TYPE=Release >"$log" 2>&1 && cmake --build "$build" --target strkit >>"$log" 2>&1; then
            echo "$linker ${defs:-without -z defs}: a unit that calls an undefined function builds" >&2
            status=1
        elif ! grep -q "undefined.*strkit_misspelt" "$log"; then
            echo "$linker ${defs:-without -z defs}: the build fails, but not on the undefined function:" >&2
            tail -20 "$log" >&2
            status=1
        fi
    done
done
exit $status
