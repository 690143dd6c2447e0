#!/usr/bin/env bash
# Times tavrin-log-cli against `wc -l` (reading the bytes and finding the line ends) and
# `grep -F -i -c CALL` over a generated contest of about 3,000 logs of about 1,000 QSOs (160 MB),
# on a warm file cache, then again over a quarter of the logs to show how the time grows.
#
# The release build and the contests are cached under $TAVRIN_BENCH_DIR (default
# /tmp/tavrin-bench) and reused; `bench/run.sh --clean` removes them.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
work="${TAVRIN_BENCH_DIR:-/tmp/tavrin-bench}"
if [ "${1:-}" = "--clean" ]; then
    rm -rf "$work"
    exit 0
fi

"$source_dir/scripts/install-deps.sh" hyperfine time

cmake -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DBUILD_GUI=OFF >/dev/null
cmake --build "$work/build" -j 2 --target tavrin-log-cli contest-gen >/dev/null
cli="$work/build/src/tavrin-log-cli"
generator="$work/build/tools/contest-gen"

full="$work/contest-3000x1000-seed1"
if [ ! -f "$full/summary.txt" ] || [ "$generator" -nt "$full/summary.txt" ]; then
    echo "Generating the contest into $full ..."
    rm -rf "$full"
    "$generator" --seed 1 --stations 3000 --qsos 1050 --missing 2 --out "$full/Logs" \
        >"$full.summary.tmp"
    mv "$full.summary.tmp" "$full/summary.txt"
fi
cat "$full/summary.txt"
# A station that handed in no log: what the committee rebuilds. Without "/P", so that grep counts
# the lines that name either form, as the rebuild does.
call="$(sed -n 's/^no log from \([^,/]*\).*/\1/p' "$full/summary.txt" | head -n 1)"

# A quarter of the same logs, every fourth file, as hard links: same bytes, no copy.
quarter="$work/contest-3000x1000-seed1-quarter"
if [ ! -f "$quarter/summary.txt" ] || [ "$full/summary.txt" -nt "$quarter/summary.txt" ]; then
    rm -rf "$quarter"
    mkdir -p "$quarter/Logs"
    find "$full/Logs" -type f | sort | awk 'NR % 4 == 1' | xargs ln -t "$quarter/Logs"
    cp "$full/summary.txt" "$quarter/summary.txt"
fi

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# Runs the three side by side; leaves one CSV row per command (seconds) in $out/$1.csv.
measure() {
    local name="$1" logs="$2" size
    size="$(du -sh --apparent-size "$logs" | cut -f1)"
    echo
    echo "== $name: $(find "$logs" -type f | wc -l) logs, ${size}B, call $call"
    hyperfine --warmup 3 --runs 15 --style basic --export-csv "$out/$name.csv" \
        -n wc "wc -l $logs/*" \
        -n grep "grep -F -i -c $call $logs/*" \
        -n tavrin "$cli --logs $logs --out $out $call"
}
# The median of a command's runs, from the CSV hyperfine wrote.
median() { awk -F, -v name="$2" '$1 == name { print $4 }' "$out/$1.csv"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# Peak resident memory, in MB, of one run over the logs in $1.
peak_mb() {
    /usr/bin/time -f %M "$cli" --logs "$1" --out "$out" "$call" 2>&1 >/dev/null |
        tail -n 1 | awk '{ printf "%.1f", $1 / 1024 }'
}

measure full "$full/Logs"
measure quarter "$quarter/Logs"

bytes_full="$(du -sb --apparent-size "$full/Logs" | cut -f1)"
bytes_quarter="$(du -sb --apparent-size "$quarter/Logs" | cut -f1)"
growth() { ratio "$(median full "$1")" "$(median quarter "$1")"; }

echo
echo "Medians, warm cache:"
echo "  tavrin / wc   = $(ratio "$(median full tavrin)" "$(median full wc)")  (target: at most 1.7)"
echo "  tavrin / grep = $(ratio "$(median full tavrin)" "$(median full grep)")  (target: at most 1.0)"
echo "  peak RSS of tavrin-log-cli: $(peak_mb "$full/Logs") MB (quarter: $(peak_mb \
"$quarter/Logs") MB)  (target: at most 64)"
echo "  quarter to full: bytes x$(ratio "$bytes_full" "$bytes_quarter"), time x$(growth tavrin)" \
    "(tavrin), x$(growth wc) (wc), x$(growth grep) (grep)"
# Two sizes fix a line: a start-up cost and a cost per MB.
awk -v tf="$(median full tavrin)" -v tq="$(median quarter tavrin)" -v bf="$bytes_full" \
    -v bq="$bytes_quarter" 'BEGIN {
        per_mb = (tf - tq) / (bf - bq) * 1e6; fixed = tq - per_mb * bq / 1e6
        printf "  tavrin-log-cli: %.1f ms + %.2f ms per MB\n", fixed * 1000, per_mb * 1000 }'
