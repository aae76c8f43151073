#!/usr/bin/env bash
# programs.sh DEST: the installed strdemo runs, with its RUNPATH, and the loader takes the build of
# libstrkit.so for the highest level the CPU supports.
. "$(dirname "$0")/common.sh"
dest=$1
prefix=$dest$configured_prefix
strdemo=$prefix/bin/strdemo
runpath=$(readelf -d "$strdemo" | sed -n 's/.*(RUNPATH) *//p')
same "strdemo RUNPATH" "Library runpath: [\$ORIGIN/../$libdir]" "$runpath"
unset LD_LIBRARY_PATH
same "installed strdemo" "$(printf 'Enter 2 strings\n100mystlLength of str1:5\n100mystlLength of strng2:5\nCopy of str3:hello\nStrings are not equal\nReverse:olleh world')" \
    "$(echo hello world | "$strdemo")"
expected="$prefix/$libdir/libstrkit.so"
for level in $(/lib64/ld-linux-x86-64.so.2 --help | sed -n 's/^  \(x86-64-v[0-9]\) (supported.*/\1/p'); do
    if [[ -e "$prefix/$libdir/glibc-hwcaps/$level/libstrkit.so" ]]; then
        expected="$prefix/$libdir/glibc-hwcaps/$level/libstrkit.so"
        break
    fi
done
loaded=$(LD_TRACE_LOADED_OBJECTS=1 "$strdemo" | sed -n 's/^\s*libstrkit\.so => \(\S*\) .*/\1/p')
same "the build of libstrkit.so the loader takes" "$(realpath "$expected")" "$(realpath "$loaded")"
