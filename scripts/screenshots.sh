#!/usr/bin/env bash
# Takes the docs' pictures of the window into OUTDIR: the window is started under Xvfb with
# openbox, on copies of the examples (some with faults planted: a file that cannot be read, a note
# that is no log, a clock an hour off), at 100 % and at 150 % (QT_SCALE_FACTOR=1.5), and a run is
# made by typing the call and clicking the button, as a user would.
#   scripts/screenshots.sh OUTDIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/screenshots.sh OUTDIR" >&2; exit 2; }
mkdir -p "$1"
out="$(cd "$1" && pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh" xvfb openbox xdotool imagemagick x11-utils
(cd "$root" && cmake --preset release >/dev/null &&
    cmake --build --preset release --target tavrin-log -j "$(nproc)")
program="$root/build/release/src/tavrin-log"

work="$(mktemp -d)"
pids=()
finish() {
    # The window manager before the X server it talks to.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset &
pids+=($!)
export DISPLAY=$display XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox &
pids+=($!)
sleep 1

# The window's id once it is mapped, waiting up to five seconds.
window_named() {
    for _ in $(seq 50); do
        local id
        id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
    echo "no window named $1" >&2
    return 1
}

# Saves the window with its frame as OUT.
capture() {
    local frame x y w h
    frame="$(xwininfo -id "$1" -tree | awk '/Parent window id/ {print $4}')"
    eval "$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {print "x=" $4}
        /Absolute upper-left Y/ {print "y=" $4} /Width/ {print "w=" $2} /Height/ {print "h=" $2}')"
    xdotool mousemove 0 0
    sleep 0.3
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$2"
}

# shot OUT SCALE EXAMPLE CALL [OPTION...]: the window after a run for CALL, on a copy of the
# example that a home folder of its own holds, so that the window shows it as "~/Cupa Tavrin".
shot() {
    local name="$1" scale="$2" example="$3" call="$4"
    shift 4
    local home="$work/${name%.png}"
    mkdir "$home"
    cp -r "$work/$example" "$home/Cupa Tavrin"
    # Settings of its own too: no language chosen earlier by the user.
    HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_SCALE_FACTOR="$scale" \
        "$program" "$@" "$home/Cupa Tavrin" &
    local pid=$!
    local id
    id="$(window_named "Tavrin Log")"
    xdotool windowactivate --sync "$id" type --delay 20 "$call"
    # The button's middle, in the screen's pixels.
    xdotool mousemove --window "$id" "$(awk "BEGIN { print int(220 * $scale) }")" \
        "$(awk "BEGIN { print int(60 * $scale) }")" click 1
    sleep 1
    capture "$id" "$out/$name"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$out/$name"
}

# check_shot OUT EXAMPLE: the window after the whole contest is checked from its context menu.
check_shot() {
    local name="$1" example="$2"
    local home="$work/${name%.png}"
    mkdir "$home"
    cp -r "$work/$example" "$home/Cupa Tavrin"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$program" "$home/Cupa Tavrin" &
    local pid=$!
    local id
    id="$(window_named "Tavrin Log")"
    # The window's own ground, right of the count under the button, opens its menu; the third
    # item checks the contest.
    xdotool windowactivate --sync "$id" mousemove --window "$id" 400 100 click 3
    sleep 0.5
    xdotool key Down Down Down Return
    sleep 2
    capture "$id" "$out/$name"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$out/$name"
}

# The examples' logs only: rebuilt logs left there by earlier runs would spoil the pictures.
for example in demo bands; do
    mkdir "$work/$example"
    cp -r "$root/examples/$example/Logs" "$work/$example/"
done
cp -r "$work/demo" "$work/demo-broken"
ln -s nowhere "$work/demo-broken/Logs/yo5old.edi"
echo "Logurile primite pe e-mail." >"$work/demo-broken/Logs/citeste.txt"
cp -r "$work/bands" "$work/bands-broken"
mkdir "$work/bands-broken/YO9TVR_1296.txt"
ln -s nowhere "$work/bands-broken/Logs/yo5old.edi"
# LZ2GHI's clock an hour ahead on 144 MHz, for the audit to find.
sed -i 's/^20260606;1516;YO9TVR;/20260606;1616;YO9TVR;/' "$work/bands-broken/Logs/lz2ghi_144.edi"
grep -q '^20260606;1616;YO9TVR;' "$work/bands-broken/Logs/lz2ghi_144.edi"

shot window-one-band.png 1 demo yo6xyz
shot window-one-band-failure-150.png 1.5 demo-broken yo6xyz
shot window-five-bands-failure.png 1 bands-broken yo9tvr
shot window-five-bands-150.png 1.5 bands yo9tvr
shot window-five-bands-failure-english.png 1 bands-broken yo9tvr --lang en
check_shot window-check.png demo

# The question at start, in a folder without Logs: here a home folder, as from the menu.
mkdir "$work/home"
(cd "$work/home" && HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" exec "$program") &
pid=$!
capture "$(window_named "dosarul concursului")" "$out/folder-dialog.png"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "$out/folder-dialog.png"
