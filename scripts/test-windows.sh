#!/usr/bin/env bash
# Installs what is missing, cross-builds the core, tavrin-log-cli, contest-gen and the tests for
# Windows x86-64 with MinGW-w64 into build/windows, and runs the tests under Wine. Given Qt for
# Windows in TAVRIN_LOG_MINGW_QT (see scripts/build-qt-windows.sh), the window and its tests too,
# and then the real window is started under Wine on a virtual X display, in a folder named with
# Romanian letters: a call typed, the button pressed, the rebuilt log's bytes compared with what
# the Linux build writes for the same logs.
#   scripts/test-windows.sh [PICTURE.png]   # PICTURE: the window after that run, for the docs
# Faults.OneHundredThousandEmptyFiles is left out (the windows test preset excludes it): Wine
# takes about 25 minutes to create 100,000 files in one folder, Linux 4 seconds.
set -euo pipefail
picture="${1:+$(realpath -m "$1")}"
cd "$(dirname "$0")/.."
started=$SECONDS

scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine googletest

# GoogleTest from Debian's sources, built once with the cross compiler.
googletest="$PWD/build/windows-googletest"
if [ ! -f "$googletest/install/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$googletest/build" \
        --toolchain "$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$googletest/install"
    cmake --build "$googletest/build" -j "$(nproc)"
    cmake --install "$googletest/build"
fi

cmake --preset windows
cmake --build --preset windows -j "$(nproc)"

# A Wine prefix of our own, made once, outside the source tree. Mono and Gecko are not needed, nor
# menu entries on this machine's desktop.
export WINEPREFIX="${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrin-log/wine}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    wineboot --init
    wineserver --wait
fi
# One Wine server for the whole run. Left to itself it stops a few seconds after its last program
# ends, and a test program starting at that moment loses its connection ("recvmsg: Connection
# reset by peer") and fails without having run.
work=""
pids=()
finish() {
    timeout 30 wineserver --kill 2>/dev/null || true
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    [ -z "$work" ] || rm -rf "$work"
}
trap finish EXIT
wineserver --persistent
# Wine has no Arial: the window would be drawn in a serif font. Liberation Sans has its metrics;
# as a replacement (not a substitute, which Qt does not read) Wine lists it under Arial's name.
timeout 60 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d "Liberation Sans" \
    /f >/dev/null

echo "Left out under Wine: Faults.OneHundredThousandEmptyFiles (100,000 files in one folder)."
ctest --preset windows -j "$(nproc)"

if [ -z "${TAVRIN_LOG_MINGW_QT:-}" ]; then
    echo "scripts/test-windows.sh took $((SECONDS - started)) s, without the window"
    exit 0
fi

# The window itself, as a user meets it. The rebuilt log to compare with comes from the Linux build.
scripts/install-deps.sh xvfb openbox xdotool imagemagick x11-utils
cmake --preset dev >/dev/null
cmake --build --preset dev --target tavrin-log-cli -j "$(nproc)"
work="$(mktemp -d)"
export LC_ALL=C.UTF-8  # the folder's name reaches Wine's wide command line intact
folder="$work/Cupa Tavrin ă ș ț"
mkdir -p "$folder" "$work/linux"
cp -r examples/demo/Logs "$folder/"
cp -r examples/demo/Logs "$work/linux/"
build/dev/src/tavrin-log-cli --logs "$work/linux/Logs" --out "$work/linux" YO6XYZ >/dev/null

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox &
pids+=($!)
timeout 120 wine build/windows/src/tavrin-log.exe "$(winepath -w "$folder")" &
pids+=($!)
window=""
for _ in $(seq 300); do
    window="$(xdotool search --onlyvisible --name "Tavrin Log" 2>/dev/null | head -1)" || true
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the window did not show under Wine" >&2; exit 1; }
# A moment for Qt to settle, then the focus; the keyboard, not the mouse, as the button's place on
# the screen depends on the frame around the window.
sleep 2
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool windowfocus --sync "$window"
xdotool type --delay 20 yo6xyz
xdotool key Tab space
for _ in $(seq 300); do
    [ -f "$folder/YO6XYZ.txt" ] && break
    sleep 0.1
done
[ -f "$folder/YO6XYZ.txt" ] || {
    shot="${TMPDIR:-/tmp}/tavrin-log-window-failed.png"
    import -window root "$shot"
    echo "the window under Wine wrote no YO6XYZ.txt; the screen then: $shot" >&2
    exit 1
}
cmp "$work/linux/YO6XYZ.txt" "$folder/YO6XYZ.txt"
echo "The window under Wine wrote the Linux build's YO6XYZ.txt, byte for byte, in $folder"
if [ -n "$picture" ]; then
    sleep 1
    frame="$(xwininfo -id "$window" -tree | awk '/Parent window id/ {print $4}')"
    eval "$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {print "x=" $4}
        /Absolute upper-left Y/ {print "y=" $4} /Width/ {print "w=" $2} /Height/ {print "h=" $2}')"
    xdotool mousemove 0 0
    sleep 0.3
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$picture"
    echo "$picture"
fi
echo "scripts/test-windows.sh took $((SECONDS - started)) s"
