#!/usr/bin/env bash
# Installs what is missing, builds tavrin-log-cli, contest-gen and, given Qt for Windows in
# TAVRIN_LOG_MINGW_QT (see scripts/build-qt-windows.sh), the window tavrin-log for Windows x86-64
# (optimised, statically linked) and writes into OUTDIR:
#   tavrin-log-VERSION-windows-x86_64.zip   the programs and a short text on their use
#   tavrin-log-setup-VERSION.exe            with the window only: a setup program for the same files
#   scripts/package-windows.sh OUTDIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/package-windows.sh OUTDIR" >&2; exit 2; }
outdir="$(realpath -m "$1")"
cd "$(dirname "$0")/.."

scripts/install-deps.sh g++-mingw-w64-x86-64-posix nsis icoutils
cmake --preset windows-release
cmake --build --preset windows-release -j "$(nproc)"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows-release/CMakeCache.txt)"

staging="$(mktemp -d)"
trap 'rm -rf "$staging"' EXIT
(cd build/windows-release && cpack -B "$staging/zip")
mkdir -p "$outdir"
cp "$staging"/zip/*.zip "$outdir"/
echo "Wrote $(cd "$staging/zip" && ls -- *.zip | sed "s|^|$outdir/|")"
[ -n "${TAVRIN_LOG_MINGW_QT:-}" ] || {
    echo "No setup program: it installs the window, which needs Qt for Windows." >&2
    exit 0
}

cmake --install build/windows-release --strip --prefix "$staging/root"

# The Start menu's and the list of programs' icon, drawn from the SVG at the sizes Windows shows.
for size in 16 24 32 48 256; do
    rsvg-convert -w "$size" -h "$size" -o "$staging/icon-$size.png" \
        packaging/org.tavrinlog.TavrinLog.svg
done
# The largest kept as PNG, as Windows reads it: 23 KB in place of 290 KB as a bitmap.
icotool -c -o "$staging/tavrin-log.ico" "$staging"/icon-{16,24,32,48}.png --raw="$staging/icon-256.png"
setup="tavrin-log-setup-$version.exe"
makensis -V2 -DVERSION="$version" -DSTAGE="$staging/root" -DICON="$staging/tavrin-log.ico" \
    -DOUTFILE="$staging/$setup" packaging/windows/setup.nsi

cp "$staging/$setup" "$outdir"/
echo "Wrote $outdir/$setup"
