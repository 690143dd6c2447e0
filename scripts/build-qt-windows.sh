#!/usr/bin/env bash
# Cross-builds the part of Qt that the window and its tests need (Core, Gui, Widgets, Test; the
# windows, offscreen and minimal platform plugins), static and release, for Windows x86-64 with
# Debian's MinGW-w64, from Debian's own qt6-base source, against the host's Qt of the same version.
# Installs it into a cache outside the clone, keyed by the source version, the configure line and
# the MinGW version; a later run with the same key only prints the prefix.
#   export TAVRIN_LOG_MINGW_QT="$(scripts/build-qt-windows.sh)"   # the prefix: its only output
# The Windows presets, and so scripts/test-windows.sh and scripts/package-windows.sh, build the
# window with the Qt that TAVRIN_LOG_MINGW_QT names.
# A fresh build takes about 40 minutes on a quiet 2-core machine, much longer on a busy one.
set -euo pipefail
cd "$(dirname "$0")/.."
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"

# qt6-base-dev brings the host Qt: its moc, rcc and uic build the cross Qt and the window.
# dpkg-dev unpacks the source package.
scripts/install-deps.sh g++-mingw-w64-x86-64-posix qt6-base-dev-tools dpkg-dev perl >&2

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Debian's sources for bookworm's main archive only, signed by the same key as its packages. Under
# scripts/install-deps.sh's lock, as CI runs this beside its other steps.
source_list=/etc/apt/sources.list.d/tavrin-log-qt-source.sources
exec {apt_lock}>"${TMPDIR:-/tmp}/tavrin-log-apt.lock"
flock "$apt_lock"
if [ ! -f "$source_list" ]; then
    printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm" \
        "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
        $sudo tee "$source_list" >/dev/null
    $sudo apt-get update -qq >&2
fi
flock --unlock "$apt_lock"
qt_source_version="$(apt-cache showsrc qt6-base | sed -n 's/^Version: //p' | sort -V | tail -n 1)"
[ -n "$qt_source_version" ] || { echo "no qt6-base source in the package lists" >&2; exit 1; }
qt_version="${qt_source_version%%+*}"
host_qt_version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
[ "${host_qt_version%%+*}" = "$qt_version" ] || {
    echo "host Qt $host_qt_version and Qt source $qt_source_version differ" >&2
    exit 1
}

configure_options=(
    -release -static -xplatform win32-g++ -qt-host-path /usr
    -nomake tests -nomake examples
    -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz -qt-doubleconversion -no-libjpeg
    -no-icu -no-dbus -no-opengl -no-feature-vulkan
    -no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent
    -no-feature-printsupport
    # The dfsg source has no wintab. direct2d stays on: without it the windows plugin's static
    # link misses the DirectWrite font database.
    -no-feature-tabletevent -no-feature-direct2d1_1
)
mingw_version="$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)"
key="$(printf '%s\n' "$qt_source_version" "${configure_options[*]}" "$mingw_version" |
    sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tavrin-log"
prefix="$cache/qt-$qt_version-mingw-$key"
# Written last: an interrupted build never looks like a finished one.
complete="$prefix/.tavrin-log-complete"
if [ -f "$complete" ]; then
    echo "Qt $qt_source_version for MinGW-w64 already built" >&2
    echo "$prefix"
    exit 0
fi

started=$SECONDS
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "Building Qt $qt_source_version for MinGW-w64 into $prefix" >&2
(cd "$work" && apt-get source -qq "qt6-base=$qt_source_version" >&2)
source_dir="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')"
mkdir -p "$work/build"
rm -rf "$prefix"
(cd "$work/build" &&
    "$source_dir/configure" -prefix "$prefix" "${configure_options[@]}" -- \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >&2
echo "configured after $((SECONDS - started)) s" >&2
cmake --build "$work/build" --parallel "$(nproc)" >&2
cmake --install "$work/build" >&2
touch "$complete"
echo "Qt built in $((SECONDS - started)) s" >&2
echo "$prefix"
