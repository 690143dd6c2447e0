#!/usr/bin/env bash
# Installs what is missing, builds the program and opens its window on FOLDER: the rebuilt logs
# are written there, from the logs in FOLDER/Logs. Without FOLDER it works in the bundled demo.
#   scripts/run.sh [FOLDER]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$root/examples/demo}"
[ -d "$folder" ] || { echo "No such folder: $folder" >&2; exit 1; }

"$root/scripts/install-deps.sh"
(cd "$root" && cmake --preset release >/dev/null &&
    cmake --build --preset release --target tavrin-log -j "$(nproc)")
exec "$root/build/release/src/tavrin-log" "$folder"
