#!/bin/sh
# at-level.sh LEVEL FLAGS LIBRARY PROGRAM [ARG...]: runs PROGRAM with libstrkit.so of one x86-64 level
# (or "baseline"): the loader searches that level's glibc-hwcaps directory alone. FLAGS: the CPU's
# flags the level needs, as /proc/cpuinfo names them, comma-separated ("none" for the baseline).
# STRKIT_EXPECT_LIBRARY tells the program which file must be loaded. Exits 77, which CTest takes as
# skipped, where the CPU (as the program will see it: under STRKIT_TEST_WRAPPER, if set) lacks the
# level. The loader's answer is held to the CPU's own: a level the loader takes and the CPU lacks
# fails, and so does one the CPU has and the loader does not take, but under a wrapper (valgrind
# has no AVX-512).
loader=/lib64/ld-linux-x86-64.so.2
level=$1 flags=$2 library=$3
shift 3
missing=
if [ "$flags" != none ]; then
    cpu=$(sed -n 's/^flags[[:blank:]]*:/ /p' /proc/cpuinfo | sed 1q)
    [ -n "$cpu" ] || { echo "at-level.sh: no flags in /proc/cpuinfo" >&2; exit 1; }
    for flag in $(echo "$flags" | tr , ' '); do
        case "$cpu " in
            *" $flag "*) ;;
            *) missing="$missing $flag" ;;
        esac
    done
fi
# shellcheck disable=SC2086 # the wrapper is a list of words
if [ "$level" = baseline ]; then
    mask=none
elif $STRKIT_TEST_WRAPPER "$loader" --help | grep -q "^  $level (supported"; then
    if [ -n "$missing" ]; then
        echo "at-level.sh: the loader takes $level, which needs what /proc/cpuinfo does not list:$missing" >&2
        exit 1
    fi
    mask=$level
elif [ -z "$missing" ] && [ -z "$STRKIT_TEST_WRAPPER" ]; then
    echo "at-level.sh: /proc/cpuinfo lists every flag $level needs ($flags), but the loader does not take it:" >&2
    "$loader" --help | grep -F "$level" >&2
    exit 1
else
    echo "skipped: the CPU lacks $level${STRKIT_TEST_WRAPPER:+ under $STRKIT_TEST_WRAPPER}${missing:+ (no$missing)}"
    exit 77
fi
STRKIT_EXPECT_LIBRARY=$library exec $STRKIT_TEST_WRAPPER "$loader" --glibc-hwcaps-mask "$mask" "$@"
