#!/usr/bin/env bash
# Builds the large time logging site that timesheet_bench measures on: the demo workspace, then
# 50,000 debtors and 1,000,000 time sheets of 20 technicians.
# Usage: make_timesheet_site.sh QRVADMIN TIMESHEET_BENCH DIR
set -euo pipefail
qrvadmin=$1 bench=$2 dir=$3
"$qrvadmin" demo "$dir"
"$bench" --build-site "$dir"
