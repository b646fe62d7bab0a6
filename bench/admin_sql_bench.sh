#!/usr/bin/env bash
# qrvadmin sql as a whole process beside the sqlite3 shell on the same file, in turn (A B A B ...):
# SELECT 1 (start-up and opening the file) and a 5,200-row answer of eight columns (reading and
# printing rows). Prints the median wall time of each in ms and the ratio qrvadmin / sqlite3.
# Measure a Release build; the workspace is a demo workspace (qrvadmin demo DIR), whose main
# database gets a table BenchDebtors of 5,200 rows when it has none.
# Usage: admin_sql_bench.sh QRVADMIN WORKSPACE [ROUNDS]
set -euo pipefail
qrvadmin=$1 workspace=$2 rounds=${3:-15}
db=$workspace/db/main.db
command -v sqlite3 >/dev/null || { echo "admin_sql_bench: the sqlite3 shell is needed (apt-get install sqlite3)" >&2; exit 1; }

"$qrvadmin" sql --workspace "$workspace" --connection main -Q "
IF NOT EXISTS (SELECT 1 FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'BenchDebtors')
CREATE TABLE BenchDebtors (RecID int NOT NULL, Code nvarchar(10), TradeName nvarchar(60), LegalName nvarchar(80),
  Town nvarchar(40), Balance float, Opened nvarchar(20), Notes nvarchar(40))" >/dev/null
if [ "$(sqlite3 "$db" 'SELECT COUNT(*) FROM BenchDebtors')" != 5200 ]; then
  sqlite3 "$db" "DELETE FROM BenchDebtors;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5200)
    INSERT INTO BenchDebtors SELECT i, printf('D%05d', i), 'Trade name ' || i, 'Legal name of debtor ' || i || ' (Pty) Ltd',
      'Town ' || (i % 97), i * 1.25, '2026/01/' || printf('%02d', 1 + i % 28) || ' 08:00:00',
      CASE WHEN i % 3 = 0 THEN NULL ELSE 'note ' || i END FROM n;"
fi

# Wall time of one run in microseconds, its output thrown away.
run_us() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

compare() {
  local label=$1 query=$2 a=() b=() ratios=() i ta tb
  run_us "$qrvadmin" sql --workspace "$workspace" --connection main -Q "$query" >/dev/null  # warm-up
  run_us sqlite3 -header -separator $'\t' -nullvalue NULL "$db" "$query" >/dev/null
  for ((i = 0; i < rounds; i++)); do
    ta=$(run_us "$qrvadmin" sql --workspace "$workspace" --connection main -Q "$query")
    tb=$(run_us sqlite3 -header -separator $'\t' -nullvalue NULL "$db" "$query")
    a+=("$ta") b+=("$tb") ratios+=("$(awk -v x="$ta" -v y="$tb" 'BEGIN {printf "%.3f", x / y}')")
  done
  printf '%-22s qrvadmin %6.1f ms   sqlite3 %6.1f ms   ratio (median of pairs) %s\n' "$label" \
    "$(printf '%s\n' "${a[@]}" | median | awk '{print $1 / 1000}')" \
    "$(printf '%s\n' "${b[@]}" | median | awk '{print $1 / 1000}')" \
    "$(printf '%s\n' "${ratios[@]}" | median)"
}

# Other work on the machine stretches both programs' wall time and narrows the ratio: the load
# average is printed before and after.
load() { printf 'load average %s on %s CPUs\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "$(nproc)"; }
load
compare "SELECT 1" "SELECT 1"
compare "5,200 rows" "SELECT * FROM BenchDebtors"
load
