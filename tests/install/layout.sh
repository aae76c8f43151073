#!/usr/bin/env bash
# layout.sh DEST: every file where it belongs, and nothing else.
. "$(dirname "$0")/common.sh"
dest=$1
expected=(
    "$bindir/strdemo" "$bindir/threaddemo"
    "$includedir/strkit/mystr.h" "$includedir/strkit/mystrbuf.h" "$includedir/strkit/strkit_version.h"
    "$libdir/libstrkit.so" "$libdir/libstrkit.a"
    "$libdir/pkgconfig/strkit.pc"
    "$cmakedir/strkitConfig.cmake" "$cmakedir/strkitConfigVersion.cmake"
    "$cmakedir/strkitTargets.cmake" "$cmakedir/strkitTargets-relwithdebinfo.cmake"
    "$cmakedir/strkitStaticTargets.cmake" "$cmakedir/strkitStaticTargets-relwithdebinfo.cmake"
    "$mandir/man1/strdemo.1" "$mandir/man1/threaddemo.1"
    "$mandir/man3/strkit.3"
)
for dir in "${level_dir[@]}"; do
    expected+=("$libdir/$dir/libstrkit.so")
done
for unit in "${units[@]}"; do
    expected+=("$mandir/man3/$unit.3")
done
for unit in $(printf '%s\n' "${units[@]}" "${traced_units[@]}" | sort -u); do
    expected+=("$libdir/strkit/$unit.o")
done
# The licence and the changes; the Debian packages' own files are theirs alone.
expected+=("$docdir/strkit/LICENSE" "$docdir/strkit/CHANGELOG.md")
# The build type names one of the CMake package's files.
found=$(cd "$dest" && find . -type f -o -type l | sed "s|^\\.$configured_prefix/||; s|^\\./|/|" |
    sed 's|\(strkit[A-Za-z]*Targets\)-[a-z]*\.cmake$|\1-relwithdebinfo.cmake|' | sort)
same "installed files" "$(printf '%s\n' "${expected[@]}" | sort)" "$found"
