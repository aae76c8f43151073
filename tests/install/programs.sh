#!/usr/bin/env bash
# programs.sh DEST: the installed strdemo runs, and the loader takes the build of libstrkit.so for
# the highest level the CPU supports. strdemo names its library's folder, relative to itself, only
# where the loader does not search it anyway (and CMAKE_SKIP_INSTALL_RPATH does not forbid it).
. "$(dirname "$0")/common.sh"
dest=$1
strdemo=$dest$(full "$bindir")/strdemo
runpath=$(readelf -d "$strdemo" | sed -n 's/.*(RUNPATH) *//p')
unset LD_LIBRARY_PATH
if [[ ${STRKIT_SKIP_INSTALL_RPATH:-} =~ ^(ON|TRUE|YES|1)$ ]] ||
        loader_searches "$full_libdir"; then
    same "strdemo RUNPATH" "" "$runpath"
    export LD_LIBRARY_PATH=$dest$full_libdir # as it is below DEST
else
    same "strdemo RUNPATH" "Library runpath: [\$ORIGIN/$(realpath -m --relative-to="$(full "$bindir")" "$full_libdir")]" "$runpath"
fi
same "installed strdemo" "$(bash "$(dirname "$0")/../strdemo/dialogue.sh" hello world)" "$(echo hello world | "$strdemo")"
expected="$dest$full_libdir/libstrkit.so"
for level in $("$loader" --help | sed -n 's/^  \(x86-64-v[0-9]\) (supported.*/\1/p'); do
    if [[ -n ${level_dir[$level]:-} ]]; then
        expected="$dest$full_libdir/${level_dir[$level]}/libstrkit.so"
        break
    fi
done
loaded=$(LD_TRACE_LOADED_OBJECTS=1 "$strdemo" | sed -n 's/^\s*libstrkit\.so => \(.*\) (0x[0-9a-f]*)$/\1/p')
same "the build of libstrkit.so the loader takes" "$(realpath "$expected")" "$(realpath "$loaded")"
