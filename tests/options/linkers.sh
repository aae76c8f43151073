#!/usr/bin/env bash
# linkers.sh SOURCE_DIR WORK UNIT...: with the link flags that distributions use against undefined
# symbols (-z defs, --no-undefined), every build of libstrkit.so links with bfd, gold and lld, and
# defines in its dynamic symbol table the operations, one for each unit, and nothing else. And a
# unit that refers to a function nothing defines fails the build, with each linker, with -z defs
# and without, the linker naming the function; so does a unit that refers to anything else beyond
# its record's imports (the table below), naming it.
set -euo pipefail
source=$1 work=$2
shift 2
expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
rm -rf "$work"
status=0
# link_flags LINKER [FLAG...]: the builder's link flags, then the linker and FLAGs. Set as the cache's
# link flags, they change the link steps alone, so a build compiles once and links with each linker.
link_flags() {
    local linker=$1
    shift
    local flags="${LDFLAGS:-} -fuse-ld=$linker $*"
    printf '%s\n' "-DCMAKE_SHARED_LINKER_FLAGS=$flags" "-DCMAKE_MODULE_LINKER_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=$flags"
}
# shellcheck source=../support/library-dir.sh
. "$(dirname "$0")/../support/library-dir.sh"
# links LINKER [FLAG...]: whether a shared object links with LINKER and FLAGs, the error if not.
read -r -a cc <<<"${CC:-cc}"
probe=$work/probe
mkdir -p "$probe" && echo 'int strkit_probe(void) { return 0; }' >"$probe/probe.c"
links() { "${cc[@]}" -shared -fPIC "-fuse-ld=$1" "${@:2}" "$probe/probe.c" -o "$probe/$1.so" 2>&1; }
read -r -a builder_flags <<<"${LDFLAGS:-}"
linkers=()
for linker in bfd gold lld; do
    if ! command -v "ld.$linker" >/dev/null; then
        echo "linkers.sh: no ld.$linker here, left out"
    elif error=$(links "$linker" "${builder_flags[@]}"); then
        linkers+=("$linker")
    elif links "$linker" >/dev/null; then
        # Fedora's -z pack-relative-relocs, which gold does not know, and its package note's -dT,
        # which lld does not: the builder's flags choose the linker.
        echo "linkers.sh: ld.$linker refuses the builder's link flags ($LDFLAGS), left out: $(head -1 <<<"$error")"
    else
        echo "linkers.sh: ld.$linker links nothing here: $error" >&2
        status=1
    fi
done
((${#linkers[@]})) || { echo "linkers.sh: no linker to try" >&2; exit 1; }
build=$work/library
for linker in "${linkers[@]}"; do
    mapfile -t flags < <(link_flags "$linker" -Wl,-z,defs -Wl,--no-undefined)
    if ! cmake -S "$source" -B "$build" -DBUILD_TESTING=OFF -DSTRKIT_PROGRAMS=OFF "${flags[@]}" >"$work.$linker.log" 2>&1 ||
        ! cmake --build "$build" >>"$work.$linker.log" 2>&1; then
        echo "$linker: the library does not link:" >&2
        tail -20 "$work.$linker.log" >&2
        status=1
        continue
    fi
    lib=$(library_dir "$build") || { status=1; continue; }
    mapfile -d '' -t libraries < <(find "$lib" -name libstrkit.so -print0)
    if ((${#libraries[@]} == 0)); then
        echo "$linker: no libstrkit.so in $lib" >&2
        status=1
    fi
    for library in "${libraries[@]}"; do
        defined=$(nm -D --defined-only "$library" | awk '{ print $3 }' | sort | tr '\n' ' ')
        if [[ "$defined" != "$expected" ]]; then
            echo "$linker: ${library#"$build"/} defines: $defined" >&2
            status=1
        fi
        # Each linker leaves its mark: gold a note of its version, lld its name in .comment.
        marks=$(readelf -W -S "$library" | grep -o 'note\.gnu\.gold-version' || true)
        marks+=$(readelf -p .comment "$library" | grep -o 'LLD' || true)
        case $linker:$marks in
            bfd: | gold:note.gnu.gold-version | lld:LLD) ;;
            *)
                echo "$linker: ${library#"$build"/} was not linked by ld.$linker (${marks:-the marks of neither gold nor lld})" >&2
                status=1
                ;;
        esac
    done
done
# An instrumented build (the builder's -fsanitize=, --coverage) refers to the instrumentation's runtime
# too, and links the library without the check (string/CMakeLists.txt).
if [[ -n ${STRKIT_INSTRUMENTED:-} ]]; then
    echo "linkers.sh: the check of what the units refer to left out: the flags instrument the code ($STRKIT_INSTRUMENTED)"
    exit $status
fi
misspelt=$work/misspelt-source
mkdir -p "$misspelt"
tar -C "$source" --exclude=./.git --exclude='./build*' --exclude-tag-all=CMakeCache.txt -cf - . | tar -xf - -C "$misspelt"
printf '%s\n' 'extern "C" int strkit_misspelt(void);' 'int strkit_calls_the_misspelt() { return strkit_misspelt(); }' \
    >>"$misspelt/string/mystrcmp.cpp"
build=$work/misspelt
for linker in "${linkers[@]}"; do
    for defs in "" "-Wl,-z,defs"; do
        log=$build-$linker${defs:+-defs}.log
        mapfile -t flags < <(link_flags "$linker" $defs)
        # Without debug information: gold fails on clang's DWARF 5 as it looks for the line.
        if cmake -S "$misspelt" -B "$build" -DBUILD_TESTING=OFF -DSTRKIT_PROGRAMS=OFF -DSTRKIT_HWCAPS_LEVELS= \
                -DCMAKE_BUILD_TYPE=Release "${flags[@]}" >"$log" 2>&1 && cmake --build "$build" --target strkit >>"$log" 2>&1; then
            echo "$linker ${defs:-without -z defs}: a unit that calls an undefined function builds" >&2
            status=1
        elif ! grep -q "undefined.*strkit_misspelt" "$log"; then
            echo "$linker ${defs:-without -z defs}: the build fails, but not on the undefined function:" >&2
            tail -20 "$log" >&2
            status=1
        fi
    done
done
# What a unit may come to refer to beyond its record, and what the failed build names: CODE|MESSAGE,
# CODE appended to mystrcmp.cpp, MESSAGE a regular expression over the build's log.
faults=(
    'extern "C" __attribute__((weak)) int strkit_weak(void); int strkit_calls_weak() { return strkit_weak ? strkit_weak() : 1; }|strkit_weak \(weak\)'
    'int *strkit_new() { return new int(1); } void strkit_delete(int *p) { delete p; }|operator new|_Znwm'
    'extern "C" int printf(const char *, ...); int strkit_once() { static int once = printf("once"); return once; }|__cxa_guard_acquire'
    'thread_local int strkit_tls; int *strkit_tls_address() { return &strkit_tls; }|__tls_get_addr|libraries ld-linux'
    'extern "C" double cbrt(double); double strkit_cube_root(double x) { return cbrt(x); }|cbrt'
    '__extension__ typedef unsigned __int128 strkit_u128; strkit_u128 strkit_divide(strkit_u128 a, strkit_u128 b) { return a / b; }|__udivti3'
    'extern "C" int _Unwind_Backtrace(void *, void *); int strkit_trace() { return _Unwind_Backtrace(nullptr, nullptr); }|_Unwind_Backtrace'
)
faulty=$work/faulty-source
mkdir -p "$faulty"
tar -C "$source" --exclude=./.git --exclude='./build*' --exclude-tag-all=CMakeCache.txt -cf - . | tar -xf - -C "$faulty"
cp "$faulty/string/mystrcmp.cpp" "$work/mystrcmp.cpp"
build=$work/faulty
cmake -S "$faulty" -B "$build" -DBUILD_TESTING=OFF -DSTRKIT_PROGRAMS=OFF -DSTRKIT_HWCAPS_LEVELS= \
    -DCMAKE_BUILD_TYPE=Release >"$build.log" 2>&1 || { cat "$build.log" >&2; exit 1; }
for fault in "${faults[@]}"; do
    code=${fault%%|*} message=${fault#*|}
    { cat "$work/mystrcmp.cpp"; printf '%s\n' "$code"; } >"$faulty/string/mystrcmp.cpp"
    if cmake --build "$build" --target strkit >"$build.log" 2>&1; then
        echo "a unit with this builds: $code" >&2
        status=1
    elif ! grep -Eq -- "$message" "$build.log"; then
        echo "the build fails, but does not name what it should ($message): $code" >&2
        tail -20 "$build.log" >&2
        status=1
    fi
done
exit $status
