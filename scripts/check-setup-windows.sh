#!/usr/bin/env bash
# Checks the Windows setup program as a user would meet it, under Wine in a fresh prefix: a silent
# install puts exactly the programs, README.txt, the icon and the uninstaller into Program Files,
# the programs import only Windows' own DLLs, the Start-menu entry starts the window, Windows' list
# of programs has it, the installed programs answer --version, and a silent uninstall leaves the
# prefix as it found it.
#   scripts/check-setup-windows.sh OUTDIR/tavrin-log-setup-VERSION.exe
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/check-setup-windows.sh SETUP.exe" >&2; exit 2; }
setup="$(realpath "$1")"
version="$(basename "$setup" .exe)"
version="${version#tavrin-log-setup-}"
cd "$(dirname "$0")/.."
scripts/install-deps.sh wine binutils-mingw-w64-x86-64

fail() { echo "check-setup-windows: $*" >&2; exit 1; }

work="$(mktemp -d)"
export WINEPREFIX="$work/wine" WINEDEBUG=-all
# No Mono, no Gecko, and no menu entries on this machine's desktop for the Windows shortcuts.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
trap 'wineserver --kill 2>/dev/null || true; rm -rf "$work"' EXIT
# Every Wine run has a time limit: a program that waits for a dialog nobody sees fails the check.
in_wine() { timeout 120 wine "$@"; }
wineboot --init
wineserver --wait

# The prefix's files and folders, without those Wine itself writes as it runs and the temporary
# folder (where Wine 8 has it, and where Windows has it), which Windows empties by itself.
contents() {
    (cd "$WINEPREFIX/drive_c" && find . -mindepth 1 -printf '%P\n' |
        grep -v -e '^windows/' -e '^users/[^/]*/Temp' -e '^users/[^/]*/AppData/Local/Temp' | sort)
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TavrinLog'
contents >"$work/before"

in_wine "$setup" /S
wineserver --wait
contents >"$work/installed"
installed="Program Files/Tavrin Log"
shortcut="ProgramData/Microsoft/Windows/Start Menu/Programs/Tavrin Log.lnk"
expected=(
    "$installed" "$installed/README.txt" "$installed/tavrin-log.ico" "$installed/uninstall.exe"
    "$installed/bin" "$installed/bin/tavrin-log.exe" "$installed/bin/tavrin-log-cli.exe"
    "$installed/bin/contest-gen.exe" "$shortcut"
)
diff <(printf '%s\n' "${expected[@]}" | sort) <(comm -13 "$work/before" "$work/installed") ||
    fail "the installed files differ from the list above (< expected, > installed)"

# Each program is one .exe that runs on a plain Windows: it imports only Windows' own DLLs (the
# api-ms-win sets are Windows 8's and later's names for parts of its kernel).
system_dlls=(advapi32 authz comdlg32 d2d1 d3d11 d3d9 dwmapi dwrite dxgi gdi32 imm32 kernel32 msvcrt
    netapi32 ole32 oleaut32 setupapi shcore shell32 shlwapi user32 userenv uxtheme version winmm
    ws2_32 wtsapi32 api-ms-win-core-synch-l1-2-0 api-ms-win-core-winrt-l1-1-0
    api-ms-win-core-winrt-string-l1-1-0)
allowed="$(printf '%s.dll\n' "${system_dlls[@]}")"
for exe in "$WINEPREFIX/drive_c/$installed"/bin/*.exe; do
    for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p'); do
        grep -qixF "$dll" <<<"$allowed" ||
            fail "$(basename "$exe") needs $dll, which Windows does not have"
    done
done

# A .lnk holds its paths as 8-bit and as UTF-16 text.
lnk_texts="$(strings -a "$WINEPREFIX/drive_c/$shortcut"; strings -a -e l "$WINEPREFIX/drive_c/$shortcut")"
grep -qxF 'C:\Program Files\Tavrin Log\bin\tavrin-log.exe' <<<"$lnk_texts" ||
    fail "the Start-menu entry does not start the window: $lnk_texts"
grep -qF 'C:\Program Files\Tavrin Log\tavrin-log.ico' <<<"$lnk_texts" ||
    fail "the Start-menu entry has not the project's icon"

registered="$(in_wine reg query "$uninstall_key" | tr -d '\r')"
for line in "DisplayName    REG_SZ    Tavrin Log" "DisplayVersion    REG_SZ    $version" \
    'UninstallString    REG_SZ    "C:\Program Files\Tavrin Log\uninstall.exe"'; do
    grep -qF "$line" <<<"$registered" || fail "the list of programs lacks: $line"
done

for program in tavrin-log tavrin-log-cli; do
    answer="$(in_wine "C:\\Program Files\\Tavrin Log\\bin\\$program.exe" --version | tr -d '\r')"
    [ "$answer" = "$program $version" ] || fail "installed $program --version said: $answer"
done

in_wine "C:\\Program Files\\Tavrin Log\\uninstall.exe" /S
# The uninstaller runs on from a copy of itself in the temporary folder.
wineserver --wait
diff "$work/before" <(contents) || fail "the uninstall left files behind (> left)"
if in_wine reg query "$uninstall_key" >/dev/null 2>&1; then
    fail "the uninstall left Tavrin Log in the list of programs"
fi
echo "check-setup-windows: $(basename "$setup") installs, runs and uninstalls cleanly"
