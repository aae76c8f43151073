#!/usr/bin/env bash
# meson.sh DEST WORK: a Meson project finds the installed package as the README shows,
# dependency('strkit', version: '>=VERSION'), through pkg-config, and its program runs; a newer
# version than the package's is refused.
. "$(dirname "$0")/common.sh"
dest=$1 work=$2
rm -rf "$work" && mkdir -p "$work/project" && cd "$work"
# As Install.pkg-config finds it (a sysroot where strkit.pc names the prefix), by a path Meson can
# pass on (no space, ' or $).
reachable dest sysroot
if grep -q '^prefix=/' "$dest$full_libdir/pkgconfig/strkit.pc"; then
    export PKG_CONFIG_SYSROOT_DIR=$dest
fi
export PKG_CONFIG_PATH="$dest$full_libdir/pkgconfig"
version=$(pkg-config --modversion strkit)
cp "$consumer/consumer.c" project/
# project VERSION: the project, asking for strkit VERSION or later.
project() {
    printf '%s\n' "project('strkit_consumer', 'c')" \
        "strkit = dependency('strkit', version: '>=$1')" \
        "executable('consumer', 'consumer.c', dependencies: strkit)" >project/meson.build
}
project "$version"
CC="${cc[*]}" CFLAGS="${CFLAGS:-} $flags_text" LDFLAGS="${LDFLAGS:-} $flags_text" meson setup build project >setup.log 2>&1 ||
    { cat setup.log >&2; exit 1; }
meson compile -C build >compile.log 2>&1 || { cat compile.log >&2; exit 1; }
same "the Meson consumer" "$(expect)" "$(LD_LIBRARY_PATH=$dest$full_libdir build/consumer)"
project "$((${version%%.*} + 1)).0.0"
if CC="${cc[*]}" meson setup newer project >newer.log 2>&1; then
    echo "a Meson project that asks for a newer strkit than $version configures" >&2
    exit 1
fi
echo "meson.sh: dependency('strkit', version: '>=$version') builds and runs"
