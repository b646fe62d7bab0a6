#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${QRV_TEST_BUILD:-build-test}
export QT_QPA_PLATFORM=offscreen
# Debug information is line tables only (-g1): the sanitizers' reports name file and line as with
# -g, and the build compiles some 15% less (gdb shows no local variables; build by hand for that).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DQRV_SANITIZE=ON -DQRV_BENCH=ON >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# As many tests as the machine has cores, and beside them a desktop test, which mostly waits for
# the program it drives (every other test takes one of the "cpus" of the resource file).
cores=$(nproc)
spec=$(cd "$build" && pwd)/cpus.json
printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpus": [{"id": "0", "slots": %d}]}]}\n' "$cores" >"$spec"
ctest --test-dir "$build" --output-on-failure -j$((cores + 1)) --resource-spec-file "$spec" --timeout 600
