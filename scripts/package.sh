#!/usr/bin/env bash
# Builds the release configuration and writes its Debian package into OUTDIR.
#   scripts/package.sh OUTDIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/package.sh OUTDIR" >&2; exit 2; }
mkdir -p "$1"
out="$(cd "$1" && pwd)"
cd "$(dirname "$0")/.."

# dpkg-shlibdeps works out the package's Depends from the binaries; it needs file.
scripts/install-deps.sh dpkg-dev file
cmake --preset release
cmake --build --preset release -j "$(nproc)"

# CPack stages the package in a folder of its own; only the .deb is kept.
staging="$(mktemp -d)"
trap 'rm -rf "$staging"' EXIT
(cd build/release && cpack -G DEB -B "$staging")
mv "$staging"/*.deb "$out"/
ls "$out"/*.deb
