#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS (default 60) from a copy of its seed corpus.
# Everything the fuzzer writes goes to a temporary folder; on a failure the folder is kept and
# named, with the input that showed the fault in it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
scripts/install-deps.sh clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 2

# tmpfs, when there is one, spares the disc the writes of every run.
base="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work="$(mktemp -d "$base/tavrin-fuzz-run.XXXXXX")"

failed=0
for target in record rebuild; do
    cp -r "fuzz/corpus/$target" "$work/corpus-$target"
    mkdir -p "$work/artifacts-$target"
    echo "== ${target}_fuzzer for ${seconds} s"
    if ! TMPDIR="$work" "build/fuzz/fuzz/${target}_fuzzer" \
        -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -dict="fuzz/$target.dict" -artifact_prefix="$work/artifacts-$target/" \
        "$work/corpus-$target" 2>"$work/$target.log"; then
        tail -n 40 "$work/$target.log"
        failed=1
    else
        grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$target.log" || true
    fi
done

if [ "$failed" -ne 0 ]; then
    echo "A fuzz target failed; its log and the input that showed the fault are in $work" >&2
    exit 1
fi
rm -rf "$work"
