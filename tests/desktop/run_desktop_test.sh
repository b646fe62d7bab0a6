#!/usr/bin/env bash
# Drives the real program as a user does: a private X server, a session bus and the accessibility
# bus; the Python script finds controls by their accessible names.
# Usage: run_desktop_test.sh QRVTSH QRVADMIN OUTPUT-FOLDER [SCRIPT [DEMO-OPTION...]]
# SCRIPT (default signin_desktop.py) gets the program, a fresh demo workspace made with the demo
# options, and the output folder. QRV_DESKTOP_SCREEN sets the screen (default 1280x800);
# QRV_DESKTOP_WM=1 runs a window manager (openbox) on it, as a user's desktop has one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
qrvtsh=$1 qrvadmin=$2 out=$3 script=${4:-signin_desktop.py}
shift $(($# < 4 ? $# : 4))
mkdir -p "$out"
work=$(mktemp -d)
chmod 700 "$work"
cleanup() {
  if [ -n "${wm:-}" ]; then kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; fi
  if [ -n "${xvfb:-}" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# The X server picks a free display itself, so that desktop tests can run side by side; it does not
# reset when its last client goes, so a test that starts the program twice finds it there.
Xvfb -displayfd 3 -screen 0 ${QRV_DESKTOP_SCREEN:-1280x800}x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
# The program runs on the X server, whatever platform the unit tests were given.
export DISPLAY=":$(head -n1 "$work/display")" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
if [ "${QRV_DESKTOP_WM:-0}" = 1 ]; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  sleep 0.5
fi
# The demo workspace: with QRV_DEMO_CACHE (a folder of the build) one is made per qrvadmin build,
# day and options, and each test works on a copy (the unit tests' support/demo_workspace.cpp keeps
# them the same way and under the same names); without it the test makes its own.
if [ -n "${QRV_DEMO_CACHE:-}" ]; then
  key="demo-$(stat -c %Y "$qrvadmin")-$(date +%Y%m%d)-"
  for o in "$@"; do key+=$(printf '%s ' "$o" | tr -c 'A-Za-z0-9' '_'); done
  cache="$QRV_DEMO_CACHE/$key"
  mkdir -p "$cache"
  (
    flock 9
    if [ ! -e "$cache/exit-code" ]; then
      rm -rf "$cache/ws"
      status=0
      (umask 022; "$qrvadmin" demo "$cache/ws" "$@" </dev/null >/dev/null 2>"$cache/stderr.txt") || status=$?
      echo "$status" >"$cache/exit-code"
    fi
  ) 9>"$cache/.lock"
  if [ "$(cat "$cache/exit-code")" != 0 ]; then cat "$cache/stderr.txt" >&2; exit 1; fi
  cp -a "$cache/ws" "$work/demo"
else
  "$qrvadmin" demo "$work/demo" "$@" >/dev/null
fi
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  # The program looks for the accessibility bus once, as it starts: wait until the bus is there.
  for _ in $(seq 300); do
    dbus-send --session --dest=org.freedesktop.DBus --print-reply /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true" && break
    sleep 0.1
  done
  sleep 1
  exec /usr/bin/python3 "$0/$4" "$1" "$2" "$3"
' "$here" "$qrvtsh" "$work/demo" "$out" "$script"
