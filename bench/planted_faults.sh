#!/usr/bin/env bash
# Plants the faults real contests are full of around one station that handed in no log, then
# rebuilds it and prints what the audit finds. On a clean contest from contest-gen (no noise):
#   - one log's clock moved by an hour,
#   - the station's call busted in one record of another log,
#   - three logs that worked it removed,
#   - the serial another log received from it changed,
#   - one log handed in twice, under another name.
# Everything happens in a temporary folder, removed at the end.
#   bench/planted_faults.sh [SEED]
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
seed="${1:-5}"

"$source_dir/scripts/install-deps.sh"
build="$(mktemp -d)"
work="$(mktemp -d)"
trap 'rm -rf "$build" "$work"' EXIT
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DBUILD_GUI=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target tavrin-log-cli contest-gen >/dev/null

logs="$work/Logs"
"$build/tools/contest-gen" --seed "$seed" --stations 300 --qsos 200 --missing 1 --noise off \
    --out "$logs" >"$work/summary.txt"
call="$(sed -n 's/^no log from \([^,/]*\).*/\1/p' "$work/summary.txt")"
echo "Station without a log: $call ($(grep -c '' <(grep -l -i ";$call[;/]" "$logs"/*)) logs worked it)"

# The logs that worked the station, in name order; the faults go into the first six.
mapfile -t worked < <(grep -l -i ";$call\(/P\)\?;" "$logs"/* | sort)
clock="${worked[0]}" busted="${worked[1]}" serial="${worked[2]}" copied="${worked[3]}"
removed=("${worked[4]}" "${worked[5]}" "${worked[6]}")

# Every record of one log an hour late, across midnight where it falls.
awk -F';' -v OFS=';' '/^[0-9][0-9][0-9][0-9][0-9]/ {
        minutes = substr($2, 1, 2) * 60 + substr($2, 3, 2) + 60
        if (minutes >= 1440) { minutes -= 1440; $1 = sprintf("%06d", $1 + 1) }
        $2 = sprintf("%02d%02d", int(minutes / 60), minutes % 60)
    } { print }' "$clock" >"$work/tmp" && mv "$work/tmp" "$clock"
# The call busted in one record: its last two characters swapped.
busted_call="${call:0:${#call}-2}${call: -1}${call: -2:1}"
sed -i "s/;$call\(\/P\)\?;/;$busted_call;/I" "$busted"
# The serial received from the station in one log: 5 more than it was.
awk -F';' -v OFS=';' -v call="$call" '/^[0-9][0-9][0-9][0-9][0-9]/ && toupper($3) ~ "^" call "(/P)?$" {
        $8 = sprintf("%0" length($8) "d", $8 + 5)
    } { print }' "$serial" >"$work/tmp" && mv "$work/tmp" "$serial"
cp "$copied" "${copied%.*}-again.edi"
rm "${removed[@]}"

echo "Planted: clock +1 h in $(basename "$clock"), $call logged as $busted_call in" \
    "$(basename "$busted"), serial +5 in $(basename "$serial"), $(basename "$copied") handed in" \
    "twice, $(basename "${removed[0]}") $(basename "${removed[1]}") $(basename "${removed[2]}")" \
    "removed."
echo
cd "$work"
"$build/src/tavrin-log-cli" --report report.csv "$call"
echo
echo "report.csv:"
cat report.csv
