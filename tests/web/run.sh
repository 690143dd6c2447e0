#!/usr/bin/env bash
# The check's results pages in a real browser: a small generated contest is checked, and Debian's
# headless Chromium loads its results page and every report page (results_pages.mjs). The browser
# driver comes from the npm registry into PACKAGES, once. With SCREENSHOT, the results page is
# photographed there.
#   tests/web/run.sh TAVRIN_LOG_CLI CONTEST_GEN PACKAGES [SCREENSHOT]
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: tests/web/run.sh CLI CONTEST_GEN PACKAGES [SCREENSHOT]" >&2; exit 2; }
cli="$1"
generator="$2"
packages="$3"
screenshot="${4:-}"
here="$(cd "$(dirname "$0")" && pwd)"

if [ ! -f "$packages/node_modules/playwright-core/package.json" ] ||
    ! cmp -s "$here/package.json" "$packages/package.json"; then
    mkdir -p "$packages"
    cp "$here/package.json" "$packages/package.json"
    (cd "$packages" && npm install --no-audit --no-fund --loglevel=error >&2)
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$generator" --seed 4 --stations 40 --qsos 60 --missing 8 --bands 144,432 --out "$work/Logs" \
    >/dev/null
printf 'name = "Cupa Tavrin <2026> & Co."\n' >"$work/rules.toml"
"$cli" --check --logs "$work/Logs" --out "$work/checked" --rules "$work/rules.toml" >/dev/null
cp "$here/results_pages.mjs" "$packages/results_pages.mjs"
NODE_PATH="$packages/node_modules" node "$packages/results_pages.mjs" "$work/checked" \
    ${screenshot:+"$screenshot"}
