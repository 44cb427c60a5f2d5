#!/bin/bash
# Firebird's own isql against the native path, on the embedded engine:
# isql runs a script of literal INSERTs into DEVICE_DATA (a COMMIT every
# 1000, its start-up and connect included in its time), tarvoque-bench writes
# the same number of records through the native path into a database of its
# own; both over 1000 devices, forced writes on. Prints both rates and
# native / isql.
#   bench/isql-comparison.sh [build folder] [records]   (defaults build, 50000)
set -euo pipefail
build=${1:-build}
records=${2:-50000}
runner="$build/bin/tarvoque-bench"
isql=$(command -v isql-fb || command -v isql)
folder=$(mktemp -d /tmp/tarvoque-isql-XXXXXX)
trap 'rm -rf "$folder"' EXIT
export ISC_USER=SYSDBA

# The isql side's database, tables and devices, made by the runner.
"$runner" --database "$folder/isql.fdb" --records 1000 --no-read --progress 86400 > /dev/null
echo "DELETE FROM DEVICE_DATA; COMMIT;" | "$isql" -q "$folder/isql.fdb" > /dev/null
mapfile -t serials < <(echo "SET HEADING OFF; SELECT SERIAL_NUMBER FROM DEVICE_LIST ORDER BY SERIAL_NUMBER;" |
  "$isql" -q "$folder/isql.fdb" | awk 'NF { print $1 }')
[ "${#serials[@]}" -eq 1000 ] || { echo "expected 1000 devices, found ${#serials[@]}" >&2; exit 1; }
day=$(date +%Y-%m-%d)
awk -v records="$records" -v day="$day" -v list="${serials[*]}" 'BEGIN {
  n = split(list, serial, " ")
  srand(1)
  for (i = 0; i < records; i++) {
    pass = int(i / n)
    data[i % n] += 6 * int(rand() * 100)
    printf "INSERT INTO DEVICE_DATA (SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA) VALUES (%c%s%c, DATEADD(%d DAY TO TIMESTAMP %c%s 00:00:00%c), %d);\n", 39, serial[i % n + 1], 39, pass, 39, day, 39, data[i % n]
    if ((i + 1) % 1000 == 0) print "COMMIT;"
  }
  print "COMMIT;"
}' > "$folder/inserts.sql"

start=$(date +%s.%N)
"$isql" -q "$folder/isql.fdb" -i "$folder/inserts.sql" > "$folder/isql.out" 2>&1
end=$(date +%s.%N)
if grep -q "Statement failed\|error" "$folder/isql.out"; then
  head -5 "$folder/isql.out" >&2
  exit 1
fi
written=$(echo "SET HEADING OFF; SELECT COUNT(*) FROM DEVICE_DATA;" | "$isql" -q "$folder/isql.fdb" | awk 'NF { print $1 }')
[ "$written" -eq "$records" ] || { echo "isql wrote $written of $records" >&2; exit 1; }
isqlRate=$(awk -v r="$records" -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", r / (e - s) }')

"$runner" --database "$folder/native.fdb" --records "$records" --no-read --progress 86400 --json "$folder/native.json" > /dev/null
nativeRate=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["runs"][0]["average_rate"])' "$folder/native.json")

echo "isql-fb: $records literal INSERTs (commit every 1000, start-up and connect included): $isqlRate records/s"
echo "native path (tarvoque-bench --path native, 1000 devices, commit every 1000): $nativeRate records/s"
awk -v n="$nativeRate" -v i="$isqlRate" 'BEGIN { printf "native / isql: %.3f\n", n / i }'
