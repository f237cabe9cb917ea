#!/usr/bin/env bash
# The Debian packages are native, so their version is the project's: the
# first entry of debian/changelog names the version of CMakeLists.txt.
set -u
changelog=$1 version=$2
first=$(head -1 "$changelog")
case "$first" in
"zenara ($version) "*) echo "1 passed, 0 failed" ;;
*) echo "debian/changelog's first entry is '$first', not version $version (add an entry: dch -v $version)"; exit 1 ;;
esac
