#!/usr/bin/env bash
# Builds the large time logging site that timesheet_bench and reports_bench measure on: the demo
# workspace, then 50,000 debtors, 5,000 contacts, 20,000 service jobs and 1,000,000 time sheets of
# 20 technicians; `--scale N` multiplies each of them by N (the time sheets by more technicians).
# Usage: make_timesheet_site.sh QRVADMIN TIMESHEET_BENCH DIR [--scale N]
set -euo pipefail
if [[ $# -ne 3 && ! ( $# -eq 5 && $4 == --scale ) ]]; then
  echo "usage: make_timesheet_site.sh QRVADMIN TIMESHEET_BENCH DIR [--scale N]" >&2
  exit 2
fi
qrvadmin=$1 bench=$2 dir=$3
shift 3
"$qrvadmin" demo "$dir"
"$bench" --build-site "$dir" "$@"
