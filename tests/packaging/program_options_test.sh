#!/usr/bin/env bash
# qrvTSH answers --help and --version on standard output without a display, before Qt starts; any
# other first argument (the suite's hand-over) still goes to the program, which needs a display.
# Usage: program_options_test.sh QRVTSH VERSION
set -uo pipefail
program=$1
version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# No display of any kind and no platform chosen: Qt could not start here.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$program" "$@" >"$out/stdout" 2>"$out/stderr"
}

# Case table: arguments | expected exit status | a line that standard output must hold.
while IFS='|' read -r args status expected; do
  read -r -a argv <<<"$args"
  run "${argv[@]}"
  rc=$?
  [ "$rc" -eq "$status" ] || fail "qrvTSH $args: exit status $rc, expected $status ($(head -c 300 "$out/stderr"))"
  grep -qxF -- "$expected" "$out/stdout" || fail "qrvTSH $args: standard output lacks \"$expected\": $(head -c 300 "$out/stdout")"
  [ ! -s "$out/stderr" ] || fail "qrvTSH $args: wrote to standard error: $(head -c 300 "$out/stderr")"
done <<EOF_CASES
--version|0|qrvTSH $version
--help|0|Usage: qrvTSH [USER PASSWORD DBRECID [COMPANY BRANCH]]
--help|0|  --version   show the program's version and exit
--version extra|0|qrvTSH $version
EOF_CASES

# An answer that cannot be written is a failure, not a success.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$program" --version >/dev/full 2>/dev/null
rc=$?
[ "$rc" -ne 0 ] || fail "qrvTSH --version to a full disk: exit status 0"

# The hand-over arguments are not options: with them the program starts Qt, which fails here for want
# of a display, and prints neither answer.
for args in "--help2" "DEMO --help" "%1 --version" "DEMO DEMO 1 QRV HQ"; do
  read -r -a argv <<<"$args"
  run "${argv[@]}"
  rc=$?
  [ "$rc" -ne 0 ] || fail "qrvTSH $args: exit status 0 without a display (taken for an option?)"
  if grep -qE "^(Usage: qrvTSH|qrvTSH $version)" "$out/stdout"; then
    fail "qrvTSH $args: answered as an option: $(head -c 300 "$out/stdout")"
  fi
  grep -q "platform plugin\|could not connect to display" "$out/stderr" ||
    fail "qrvTSH $args: did not reach Qt's start: $(head -c 300 "$out/stderr")"
done

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
