#!/bin/sh
# at-level.sh LEVEL LIBRARY PROGRAM [ARG...]: runs PROGRAM with libstrkit.so of one x86-64 level
# (or "baseline"): the loader searches that level's glibc-hwcaps directory alone. STRKIT_EXPECT_LIBRARY
# tells the program which file must be loaded. Exits 77, which CTest takes as skipped, where the
# CPU (as the program will see it: under STRKIT_TEST_WRAPPER, if set) lacks the level.
loader=/lib64/ld-linux-x86-64.so.2
level=$1 library=$2
shift 2
# shellcheck disable=SC2086 # the wrapper is a list of words
if [ "$level" = baseline ]; then
    mask=none
elif $STRKIT_TEST_WRAPPER "$loader" --help | grep -q "^  $level (supported"; then
    mask=$level
else
    echo "skipped: the CPU lacks $level${STRKIT_TEST_WRAPPER:+ under $STRKIT_TEST_WRAPPER}"
    exit 77
fi
STRKIT_EXPECT_LIBRARY=$library exec $STRKIT_TEST_WRAPPER "$loader" --glibc-hwcaps-mask "$mask" "$@"
