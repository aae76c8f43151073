#!/usr/bin/env bash
# umask.sh BUILD_DIR WORK: installed under umask 077 into a prefix whose directories exist at 0700
# (a user's ~/.local), the directories that the install makes are 0755, files 0644, programs and
# every libstrkit.so 0755 (as CMake and libtool install shared libraries), and the directories that
# were there keep their 0700.
. "$(dirname "$0")/common.sh"
build=$1 work=$2
rm -rf "$work"
home=/home/user
existing=("$home" "$home/.local" "$home/.local/share" "$home/.local/lib")
# The fixture's own directories are made under 022, whatever the caller's umask: only the install
# runs under 077.
for dir in "${existing[@]}"; do
    (umask 022 && mkdir -p "$work$dir") && chmod 0700 "$work$dir"
done
(umask 077 && DESTDIR=$work cmake --install "$build" --prefix "$home/.local" >/dev/null)
configured_prefix=$home/.local
kept=$(for dir in "${existing[@]}"; do stat -c '%a %n' "$work$dir"; done | awk '$1 != 700')
same "directories that existed, with a mode other than their 0700" "" "$kept"
# wrong_modes ROOT: what the install made below ROOT with a mode other than its own.
wrong_modes() (
    cd "$1" || exit
    find . -mindepth 1 ! -type l -printf '%y %m %p\n' | sed "s| \./| /|" |
        grep -vxF -f <(printf 'd 700 %s\n' "${existing[@]}") |
        awk -v bin="^$(full "$bindir")/" \
            '$1 == "d" && $2 != 755 || $1 == "f" && $2 != ($3 ~ bin || $3 ~ /\/libstrkit\.so$/ ? 755 : 644)' || true
)
same "modes that are not 0755 for directories, programs and libraries, 0644 for files" "" "$(wrong_modes "$work")"
# The check sees a directory of the wrong mode as well as a file.
libdir_made=$(full "$libdir")/strkit # the modules
chmod 0700 "$work$libdir_made"
same "the check of a 0700 directory" "d 700 $libdir_made" "$(wrong_modes "$work")"
chmod 0755 "$work$libdir_made"

# An install that fails half-way (a dangling symbolic link where its documents' folder goes)
# leaves the directories it made so far 0755 too.
broken=$work/broken
(umask 022 && mkdir -p "$broken$home/.local/share")
ln -s /nonexistent "$broken$home/.local/share/doc"
if (umask 077 && DESTDIR=$broken cmake --install "$build" --prefix "$home/.local" >/dev/null 2>&1); then
    same "an install through a dangling link" "a failure" "success"
fi
made=$(cd "$broken" && find . -mindepth 1 -type d ! -perm 0755 -printf '%m %p\n')
same "directories left at a mode other than 0755 by a failed install" "" "$made"
