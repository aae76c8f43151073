#!/usr/bin/env bash
# pkg-config.sh DEST WORK: C programs built with pkg-config, with the library and the modules, and
# the version header against the package's version.
. "$(dirname "$0")/common.sh"
dest=$1 work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"
# Where strkit.pc names the configured prefix (the loader searches the libdir by itself, or the
# libdir is absolute), the install below DEST is a system root, as pkg-config's sysroot; elsewhere
# it names the prefix relative to its own folder, which a sysroot would only be put before.
if grep -q '^prefix=/' "$dest$full_libdir/pkgconfig/strkit.pc"; then
    reachable dest sysroot
    export PKG_CONFIG_SYSROOT_DIR=$dest
else
    reachable dest
fi
export PKG_CONFIG_PATH="$dest$full_libdir/pkgconfig"
library_dir="$dest$full_libdir"
libs=() cflags=() modules=() # each set by words
words libs pkg-config --libs strkit
words cflags pkg-config --cflags strkit
# A libdir the loader searches by itself: strkit.pc names the absolute prefix there, and pkg-config
# leaves such a directory out of the flags, as it does for its own.
if loader_searches "$full_libdir"; then
    same "pkg-config --libs in a system directory" "-lstrkit" "$(unset PKG_CONFIG_SYSROOT_DIR; pkg-config --libs strkit | sed 's/ *$//')"
    libs=("-L$library_dir" "${libs[@]}") # where a system directory's files are below DEST
fi
"${cc[@]}" "${flags[@]}" -Wall -Wextra -Werror "$consumer/consumer.c" "${cflags[@]}" "${libs[@]}" \
    -Wl,-rpath,"$library_dir" -o shared
same "shared library" "$(expect)" "$(./shared)"
# mystr.h brings the version, which is the package's, as pkg-config reads it, comparable as one
# number (MAJOR * 10000 + MINOR * 100 + PATCH) and as text.
printf '%s\n' '#include <stdio.h>' '#include <mystr.h>' \
    'int main(void) { printf("%d.%d.%d %d %s\n", STRKIT_VERSION_MAJOR, STRKIT_VERSION_MINOR,' \
    '    STRKIT_VERSION_PATCH, STRKIT_VERSION, STRKIT_VERSION_STRING); return 0; }' >version.c
"${cc[@]}" "${flags[@]}" -Wall -Wextra -Werror version.c "${cflags[@]}" -o version
IFS=. read -r major minor patch <<<"$(pkg-config --modversion strkit)"
same "the version header" "$major.$minor.$patch $((major * 10000 + minor * 100 + patch)) $major.$minor.$patch" "$(./version)"
words modules pkg-config --variable=moduledir strkit
same "moduledir" "$dest$full_libdir/strkit" "$(realpath -m -s "${modules[0]}")"
buffer_form_modules=() traced_modules=()
for unit in "${units[@]}"; do
    buffer_form_modules+=("${modules[0]}/$unit.o")
done
for unit in "${traced_units[@]}"; do
    traced_modules+=("${modules[0]}/$unit.o")
done
"${cc[@]}" "${flags[@]}" "$consumer/consumer.c" "${cflags[@]}" "${buffer_form_modules[@]}" -o modules
same "object modules" "$(expect)" "$(./modules)"
"${cc[@]}" "${flags[@]}" "$consumer/consumer.c" "${cflags[@]}" "${traced_modules[@]}" -o traced
same "traced module" "$(expect mystringrev)" "$(./traced)"
# Linked with the archive, as the README shows: libstrkit.a in the libdir that pkg-config names
# (--static --libs names -lstrkit all the same, which the linker takes as the shared library).
libdir_words=() # set by words
words libdir_words pkg-config --variable=libdir strkit
"${cc[@]}" "${flags[@]}" "$consumer/consumer.c" "${cflags[@]}" "${libdir_words[0]}/libstrkit.a" -o static
same "archive" "$(expect)" "$(./static)"
! readelf -d static | grep -q 'libstrkit' || { echo "the program linked with the archive needs libstrkit.so" >&2; exit 1; }
