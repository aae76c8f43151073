#!/usr/bin/env bash
# module-level.sh SOURCE_DIR WORK: configures strkit with STRKIT_MODULE_LEVEL=x86-64-v3 and checks
# that the object modules and libstrkit.a hold AVX2 code while the baseline libstrkit.so holds none.
set -euo pipefail
source=$1 work=$2
rm -rf "$work"
cmake -S "$source" -B "$work" -DBUILD_TESTING=OFF -DSTRKIT_MODULE_LEVEL=x86-64-v3 >/dev/null
cmake --build "$work" --target strkit_modules strkit strkit_static >/dev/null
# shellcheck source=../support/library-dir.sh
. "$(dirname "$0")/../support/library-dir.sh"
lib=$(library_dir "$work")
uses_avx2() { (($(objdump -d --no-show-raw-insn "$1" | grep -c '%ymm') > 0)); }
uses_avx2 "$lib/strkit/mystrrev.o" || { echo "mystrrev.o is not built for x86-64-v3" >&2; exit 1; }
uses_avx2 "$lib/libstrkit.a" || { echo "libstrkit.a is not built for x86-64-v3" >&2; exit 1; }
if uses_avx2 "$lib/libstrkit.so"; then
    echo "the baseline libstrkit.so uses AVX2" >&2
    exit 1
fi
