# shellcheck shell=bash
# library_dir BUILD: the folder where the build in BUILD put the libraries, as its cache records it
# (lib, lib64, lib/x86_64-linux-gnu or a full path below the build, as the host and the options
# decide); fails if it records none or it is not there. For the scripts that build strkit.
library_dir() {
    local dir
    dir=$(sed -n 's/^STRKIT_LIBRARY_DIR:INTERNAL=//p' "$1/CMakeCache.txt" 2>/dev/null)
    if [[ -z $dir || ! -d $dir ]]; then
        echo "${0##*/}: the build in $1 records no library folder that is there (${dir:-none recorded})" >&2
        return 1
    fi
    printf '%s\n' "$dir"
}
