#!/usr/bin/env bash
# Runs the T-SQL fuzz target for a bounded time, seeded with every statement of the statement
# corpus. Usage: run_fuzz.sh FUZZER CORPUS_DIR SECONDS WORK_DIR
# Findings (crashes, slow or large inputs) are kept in WORK_DIR and fail the run.
set -euo pipefail
fuzzer=$1
corpus=$2
seconds=$3
work=$4

rm -rf "$work"
mkdir -p "$work/seeds" "$work/found"

# One seed per statement: each line of an "execute:" block, each "query:" block whole.
awk -v dir="$work/seeds" '
  function flush() {
    if (query != "") { n++; file = dir "/q" n; printf "%s", query > file; close(file); query = "" }
  }
  /^#/ { next }
  /^== / { flush(); section = ""; next }
  /^(execute|query|expect|error):$/ { flush(); section = $0; next }
  /^params:/ { next }
  section == "execute:" && length($0) > 0 { n++; file = dir "/e" n; printf "%s", $0 > file; close(file); next }
  section == "query:" { query = query (query == "" ? "" : "\n") $0; next }
  END { flush() }
' "$corpus"/*.txt

seeds=$(ls "$work/seeds" | wc -l)
if [ "$seeds" -lt 100 ]; then
  echo "only $seeds seeds from $corpus" >&2
  exit 1
fi

exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/found" "$work/seeds"
