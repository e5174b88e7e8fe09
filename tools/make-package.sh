#!/usr/bin/env bash
# Builds the Debian package (build/package/rookshot_*.deb) and checks its
# desktop entry and metainfo; prints the package's installed size.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset package >/dev/null
cmake --build --preset package -j "${JOBS:-5}"
(cd build/package && cpack -G DEB >/dev/null)
deb=$(ls -t build/package/rookshot_*.deb | head -n 1)
# The package's own copies are what a desktop will read.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp"
desktop-file-validate "$tmp"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$tmp"/usr/share/metainfo/*.metainfo.xml >/dev/null
echo "$deb: installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
dpkg-deb -f "$deb" Depends
