#!/usr/bin/env bash
# Checks a Debian package of Tavrin Log as a user would meet it: the files it installs, a Depends
# worked out from the binaries, a valid desktop entry and AppStream metadata, man pages that
# format cleanly, both programs answering --version, and lintian without errors or warnings.
#   scripts/check-package.sh DEB
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/check-package.sh DEB" >&2; exit 2; }
deb="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
cd "$(dirname "$0")/.."
scripts/install-deps.sh lintian desktop-file-utils appstream man-db

fail() { echo "check-package: $*" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
version="$(dpkg-deb -f "$deb" Version)"
id=org.tavrinlog.TavrinLog

expected=(
    usr/bin/tavrin-log
    usr/bin/tavrin-log-cli
    usr/share/applications/$id.desktop
    usr/share/doc/tavrin-log/changelog.gz
    usr/share/doc/tavrin-log/copyright
    usr/share/icons/hicolor/scalable/apps/$id.svg
    usr/share/man/man1/tavrin-log-cli.1.gz
    usr/share/man/man1/tavrin-log.1.gz
    usr/share/metainfo/$id.metainfo.xml
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) \
    <(cd "$work/root" && find . -type f -printf '%P\n' | sort) ||
    fail "the package's files differ from the list above (< expected, > in the package)"

depends="$(dpkg-deb -f "$deb" Depends)"
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6; do
    [[ "$depends" == *"$library ("* ]] || fail "Depends lacks $library: $depends"
done

desktop-file-validate "$work/root/usr/share/applications/$id.desktop"
grep -qx "Exec=tavrin-log" "$work/root/usr/share/applications/$id.desktop" ||
    fail "the menu entry does not start tavrin-log"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$id.metainfo.xml"
grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the AppStream metadata has no release $version"
zcat "$work/root/usr/share/doc/tavrin-log/changelog.gz" | head -1 | grep -q "^tavrin-log ($version)" ||
    fail "the changelog does not start with $version"

for page in "$work"/root/usr/share/man/man1/*.1.gz; do
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    zcat "$page" | grep -q "Tavrin Log $version" || fail "$(basename "$page") is not for $version"
done

for program in tavrin-log tavrin-log-cli; do
    answer="$("$work/root/usr/bin/$program" --version)"
    [ "$answer" = "$program $version" ] || fail "$program --version said: $answer"
done

lintian --fail-on error,warning "$deb"
echo "$(basename "$deb"): files, Depends, menu entry, metadata, man pages, --version and lintian fine"
