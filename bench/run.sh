#!/usr/bin/env bash
# Times tavrin-log-cli against `wc -l` (reading the bytes and finding the line ends) and
# `grep -F -i -c CALL` over a generated contest of about 3,000 logs of about 1,000 QSOs (160 MB),
# on a warm file cache, then again over a quarter of the logs to show how the time grows. Then the
# committee's batch (--all) beside one call, over the whole contest (where, as in a real contest,
# a tenth of the stations, 330, sent no log) and over the quarter (where the other three quarters'
# stations sent none too), with its peak memory and what one run per station would cost. Last, the
# audit held against the truth of a contest with the mistakes of a real one: how many busted calls
# and wrong QSOs it flags, and how many right ones.
#
# With TAVRIN_BENCH_BASELINE set to a git revision, that revision's tavrin-log-cli is built too
# and timed beside today's on one call: what the changes since then cost.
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

# One build folder per checkout, so that two checkouts on one machine never share a CMake cache.
build="$work/build-$(printf '%s' "$source_dir" | md5sum | cut -c1-8)"
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DBUILD_GUI=OFF >/dev/null
cmake --build "$build" -j 2 --target tavrin-log-cli contest-gen audit-score check-score >/dev/null
cli="$build/src/tavrin-log-cli"
generator="$build/tools/contest-gen"
scorer="$build/tools/audit-score"
check_scorer="$build/tools/check-score"

full="$work/contest-3300x1050-seed1"
if [ ! -f "$full/summary.txt" ] || [ "$generator" -nt "$full/summary.txt" ]; then
    echo "Generating the contest into $full ..."
    rm -rf "$full"
    # A clean contest, without contest-gen's noise, so that the timings measure the tool; a tenth
    # of its stations hand in no log, as in a real contest.
    "$generator" --seed 1 --stations 3300 --qsos 1050 --missing-percent 10 --noise off \
        --out "$full/Logs" >"$full.summary.tmp"
    mv "$full.summary.tmp" "$full/summary.txt"
fi
cat "$full/summary.txt"
# A station that handed in no log: what the committee rebuilds. Without "/P", so that grep counts
# the lines that name either form, as the rebuild does.
call="$(sed -n 's/^no log from \([^,/]*\).*/\1/p' "$full/summary.txt" | head -n 1)"

# A quarter of the same logs, every fourth file, as hard links: same bytes, no copy.
quarter="$full-quarter"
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

# The batch and the check beside one call, in one hyperfine run each; leaves $out/batch-$1.csv.
measure_batch() {
    local name="$1" logs="$2"
    echo
    echo "== batch and check, $name: --all and --check beside one call ($call)"
    hyperfine --warmup 1 --runs 7 --style basic --export-csv "$out/batch-$name.csv" \
        --prepare "rm -rf $out/all $out/check" \
        -n single "$cli --logs $logs --out $out $call" \
        -n batch "$cli --logs $logs --out $out/all --all" \
        -n check "$cli --logs $logs --out $out/check --check"
}
measure_batch full "$full/Logs"
measure_batch quarter "$quarter/Logs"
batch_median() { awk -F, -v name="$2" '$1 == name { print $4 }' "$out/batch-$1.csv"; }
# Peak memory and phases of one check over the logs in $1.
check_facts() {
    rm -rf "$out/check"
    /usr/bin/time -f %M "$cli" --logs "$1" --out "$out/check" --check --timings \
        2>"$out/check-time.txt" >/dev/null
    tail -n 1 "$out/check-time.txt" | awk '{ printf "peak RSS %.1f MB", $1 / 1024 }'
    grep '^timings:' "$out/check-time.txt" | sed 's/^timings:/;/'
}
# Stations rebuilt and peak memory of one batch over the logs in $1.
batch_facts() {
    rm -rf "$out/all"
    /usr/bin/time -f %M "$cli" --logs "$1" --out "$out/all" --all 2>"$out/time.txt" |
        tail -n 1 | awk '{ printf "%s stations", $1 }'
    tail -n 1 "$out/time.txt" | awk '{ printf ", peak RSS %.1f MB", $1 / 1024 }'
}

if [ -n "${TAVRIN_BENCH_BASELINE:-}" ]; then
    baseline="$work/baseline-$TAVRIN_BENCH_BASELINE"
    if [ ! -x "$baseline/build/src/tavrin-log-cli" ]; then
        rm -rf "$baseline"
        mkdir -p "$baseline/source"
        git -C "$source_dir" archive "$TAVRIN_BENCH_BASELINE" | tar -x -C "$baseline/source"
        cmake -S "$baseline/source" -B "$baseline/build" -DCMAKE_BUILD_TYPE=Release \
            -DBUILD_TESTING=OFF -DBUILD_GUI=OFF >/dev/null
        cmake --build "$baseline/build" -j 2 --target tavrin-log-cli >/dev/null
    fi
    echo
    echo "== one call: $TAVRIN_BENCH_BASELINE beside today's build"
    hyperfine --warmup 3 --runs 21 --style basic --export-csv "$out/baseline.csv" \
        -n baseline "$baseline/build/src/tavrin-log-cli --logs $full/Logs --out $out $call" \
        -n today "$cli --logs $full/Logs --out $out $call"
fi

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
for name in full quarter; do
    logs="$full/Logs"
    [ "$name" = quarter ] && logs="$quarter/Logs"
    facts="$(batch_facts "$logs")"
    stations="${facts%% *}"
    target=""
    [ "$name" = full ] && target=" (target: at most 3, never over 5; peak at most 512 MiB)"
    echo "  batch, $name: $facts; batch / one call = $(ratio "$(batch_median "$name" batch)" \
"$(batch_median "$name" single)")$target; one run per station would take about $(awk -v s="$stations" \
        -v t="$(batch_median "$name" single)" 'BEGIN { printf "%.1f", s * t }') s against" \
        "$(awk -v t="$(batch_median "$name" batch)" 'BEGIN { printf "%.2f", t }') s"
    check_target=""
    [ "$name" = full ] && check_target=" (target: at most 3, never over 5; peak at most 512 MiB)"
    echo "  check, $name: $(awk -v t="$(batch_median "$name" check)" 'BEGIN { printf "%.2f", t }') s;" \
        "check / one call = $(ratio "$(batch_median "$name" check)" \
"$(batch_median "$name" single)")$check_target; $(check_facts "$logs")"
done
if [ -n "${TAVRIN_BENCH_BASELINE:-}" ]; then
    echo "  one call, today / $TAVRIN_BENCH_BASELINE = $(ratio "$(awk -F, '$1 == "today" \
{ print $4 }' "$out/baseline.csv")" "$(awk -F, '$1 == "baseline" { print $4 }' "$out/baseline.csv")")"
fi
# Two sizes fix a line: a start-up cost and a cost per MB.
awk -v tf="$(median full tavrin)" -v tq="$(median quarter tavrin)" -v bf="$bytes_full" \
    -v bq="$bytes_quarter" 'BEGIN {
        per_mb = (tf - tq) / (bf - bq) * 1e6; fixed = tq - per_mb * bq / 1e6
        printf "  tavrin-log-cli: %.1f ms + %.2f ms per MB\n", fixed * 1000, per_mb * 1000 }'

# The audit against the truth: a contest with the mistakes of a real one at contest-gen's default
# rates, shaped like a real contest in which most stations hand in no log (400 of 1,000), each of
# those rebuilt and every finding scored against the truth contest-gen wrote.
noisy="$work/contest-1000x300-seed1-noisy"
if [ ! -f "$noisy/summary.txt" ] || [ "$generator" -nt "$noisy/summary.txt" ]; then
    rm -rf "$noisy"
    "$generator" --seed 1 --stations 1000 --qsos 300 --missing 400 --out "$noisy/Logs" \
        --truth "$noisy/truth.csv" >"$noisy.summary.tmp"
    mv "$noisy.summary.tmp" "$noisy/summary.txt"
fi
mapfile -t missing < <(sed -n 's/^no log from \([^,]*\),.*/\1/p' "$noisy/summary.txt")
echo
echo "The audit against the truth: ${#missing[@]} stations without a log rebuilt from" \
    "$(find "$noisy/Logs" -type f | wc -l) logs with the noise of a real contest:"
"$cli" --logs "$noisy/Logs" --out "$out/noisy" --report "$out/report.csv" \
    --summary "$out/summary.csv" "${missing[@]}" >/dev/null
"$scorer" "$noisy/truth.csv" "$out/report.csv" "$out/summary.csv" | sed 's/^/  /'

# The check against the truth: a contest with every mistake a checker must see, each kind at a
# rate of its own, every record's verdict scored against the verdict a committee gives it.
checked="$work/contest-500x200-seed3-check"
if [ ! -f "$checked/summary.txt" ] || [ "$generator" -nt "$checked/summary.txt" ]; then
    rm -rf "$checked"
    "$generator" --seed 3 --stations 500 --qsos 200 --missing 150 --bands 144,432 \
        --noise one_sided=0.01,report_typos=0.01,duplicates=0.006,outside_period=0.006 \
        --out "$checked/Logs" --check-truth "$checked/check_truth.csv" >"$checked.summary.tmp"
    mv "$checked.summary.tmp" "$checked/summary.txt"
fi
printf 'start = 2026-05-02T14:00:00Z\nend = 2026-05-03T14:00:00Z\n' >"$out/rules.toml"
echo
echo "The check against the truth: $(find "$checked/Logs" -type f | wc -l) logs with every" \
    "mistake a checker must see:"
"$cli" --check --logs "$checked/Logs" --out "$out/checked" --rules "$out/rules.toml" >/dev/null
"$check_scorer" "$checked/check_truth.csv" "$out/checked/check.csv" | sed 's/^/  /'
