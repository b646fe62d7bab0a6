#!/usr/bin/env bash
# Builds the program and runs it on the embedded default: a demo workspace in ./demo, created when
# there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${QRV_RUN_BUILD:-build-run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQRV_TESTS=OFF -DQRV_BENCH=OFF >/dev/null
cmake --build "$build" --target qrvadmin
workspace=${QRV_WORKSPACE:-$PWD/demo}
if [ ! -e "$workspace/Program Files/Common Files/Microsoft Shared/MSHelp16/MSHelp16.cnf" ]; then
  "$build/qrvadmin" demo "$workspace"
fi
# The windows are not built yet: this opens an SQL shell on the demo workspace's main database
# (batches on standard input, separated by lines reading GO).
exec "$build/qrvadmin" sql --workspace "$workspace" --connection main "$@"
