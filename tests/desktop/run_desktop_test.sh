#!/usr/bin/env bash
# Drives the real program as a user does: a private X server, a session bus and the accessibility
# bus; the Python script finds controls by their accessible names.
# Usage: run_desktop_test.sh QRVTSH QRVADMIN OUTPUT-FOLDER [SCRIPT] (default signin_desktop.py)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
qrvtsh=$1 qrvadmin=$2 out=$3 script=${4:-signin_desktop.py}
mkdir -p "$out"
work=$(mktemp -d)
chmod 700 "$work"
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
number=120
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=":$number" XDG_RUNTIME_DIR="$work"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
"$qrvadmin" demo "$work/demo" >/dev/null
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  sleep 1
  exec /usr/bin/python3 "$0/$4" "$1" "$2" "$3" "$5"
' "$here" "$qrvtsh" "$work/demo" "$out" "$script" "$qrvadmin"
