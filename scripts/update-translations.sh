#!/usr/bin/env bash
# Brings the window's English up to date with its code: a text new in src/ui/ joins
# src/ui/tavrin-log_en.ts, unfinished, for its English to be written there; a text gone from the
# code leaves it; and the table of the texts in docs/window-texts.md is written anew from it.
# With --check it changes nothing, and fails when a text has no finished English, the .ts holds a
# text the code no longer has, or the table in docs/window-texts.md is not the one the .ts gives.
#   scripts/update-translations.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."

lupdate="${LUPDATE:-/usr/lib/qt6/bin/lupdate}"
ts=src/ui/tavrin-log_en.ts
table=docs/window-texts.md
lupdate_options=(-silent -locations none -source-language ro -target-language en
    -extensions cpp,h src/ui)

if [ "${1-}" = --check ]; then
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    cp "$ts" "$work/"
    # Without -no-obsolete, a text gone from the code stays in the copy, marked as vanished.
    "$lupdate" "${lupdate_options[@]}" -ts "$work/${ts##*/}"
    exec scripts/translation-table.py --check "$work/${ts##*/}" "$table"
fi

[ -x "$lupdate" ] || scripts/install-deps.sh
"$lupdate" "${lupdate_options[@]}" -no-obsolete -ts "$ts"
scripts/translation-table.py --write "$ts" "$table"
