#!/usr/bin/env bash
# paths.sh SOURCE_DIR WORK LABELS: the sources, copied to a folder whose path holds a space, a '
# and a $, configured and built in another such folder with the build's compilers and generator,
# pass the tests labelled LABELS (a regular expression's alternatives).
set -euo pipefail
source=$1 work=$2 labels=$3
odd="$work/a space a ' and a \$dollar"
rm -rf "$work" && mkdir -p "$odd/source"
tar -C "$source" --exclude=./.git --exclude='./build*' --exclude-tag-all=CMakeCache.txt -cf - . | tar -xf - -C "$odd/source"
ctest --build-and-test "$odd/source" "$odd/bu'ild \$1" --build-generator "${CMAKE_GENERATOR:-Ninja}" \
    --build-options "-DCMAKE_C_COMPILER=${CC:-cc}" "-DCMAKE_CXX_COMPILER=${CXX:-c++}" \
    --test-command ctest -L "^($labels)$" --no-tests=error --output-on-failure
