#!/usr/bin/env bash
# install.sh BUILD_DIR DEST: installs the build tree into a fresh DEST.
set -euo pipefail
build=$1 dest=$2
rm -rf "$dest"
DESTDIR=$dest cmake --install "$build"
