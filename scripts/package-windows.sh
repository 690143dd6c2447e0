#!/usr/bin/env bash
# Installs what is missing, builds tavrin-log-cli and contest-gen for Windows x86-64 (optimised,
# statically linked) and writes OUTDIR/tavrin-log-VERSION-windows-x86_64.zip: both programs and a
# short text on their use.
#   scripts/package-windows.sh OUTDIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/package-windows.sh OUTDIR" >&2; exit 2; }
outdir="$(realpath -m "$1")"
cd "$(dirname "$0")/.."

scripts/install-deps.sh g++-mingw-w64-x86-64-posix
cmake --preset windows-release
cmake --build --preset windows-release -j "$(nproc)"

staging="$(mktemp -d)"
trap 'rm -rf "$staging"' EXIT
(cd build/windows-release && cpack -B "$staging")
mkdir -p "$outdir"
cp "$staging"/*.zip "$outdir"/
echo "Wrote $(cd "$staging" && ls -- *.zip | sed "s|^|$outdir/|")"
