#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
# With a preset name as argument (asan), builds and tests that preset instead of dev.
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${1:-dev}"
scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
