#!/usr/bin/env bash
# Builds the command-line program and its tests in another build of the same code, and runs them:
# `scalar`, the plain forms of the vector paths as a processor without SSE2 runs them, or `tsan`,
# the threads under ThreadSanitizer. TESTS, a ctest regular expression, runs only those tests.
#   scripts/test-variant.sh PRESET [TESTS]
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: scripts/test-variant.sh PRESET [TESTS]" >&2; exit 2; }
preset="$1"
scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target core_tests cli_tests tavrin-log-cli \
    contest-gen
ctest --preset "$preset" -j "$(nproc)" -LE web ${2:+-R "$2"}
