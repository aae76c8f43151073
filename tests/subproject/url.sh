#!/usr/bin/env bash
# url.sh SOURCE_DIR WORK CTEST BUILD-AND-TEST-ARGS...: the parent project taking strkit with
# FetchContent by URL and URL_HASH, as the README shows: from the last commit's source release
# (packaging/source-tarball.sh), its SHA-256 given. Skips where SOURCE_DIR is no git checkout (a
# release's sources have no commit to make a release of).
set -euo pipefail
source=$1 work=$2 ctest=$3
shift 3
git -C "$source" rev-parse --verify -q HEAD >/dev/null || { echo "skipped: $source is not a git checkout"; exit 77; }
rm -rf "$work" && mkdir -p "$work"
tarball=$(bash "$source/packaging/source-tarball.sh" HEAD "$work")
hash=$(sha256sum "$tarball" | cut -d' ' -f1)
exec "$ctest" --build-and-test "$source/tests/subproject" "$work/build" "$@" \
    --build-options "-DSTRKIT_URL=$tarball" "-DSTRKIT_URL_HASH=$hash" --test-command "$ctest" --output-on-failure --no-tests=error
