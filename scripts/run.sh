#!/usr/bin/env bash
# Builds the program and runs it on the embedded default: a demo workspace in ./demo, created when
# there is none. Sign in as DEMO with the password DEMO.
#
# Without a display (no usable $DISPLAY) the program runs on a private X server, and a VNC server
# on 127.0.0.1:5900 only, protected by a one-time password kept in a file only you can read, shows
# it: connect a VNC viewer to localhost:5900, or from another machine first
# `ssh -L 5900:localhost:5900 this-machine`. A small window manager (openbox) runs there, so that
# windows have frames to move, resize and maximise.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${QRV_RUN_BUILD:-build-run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQRV_TESTS=OFF -DQRV_BENCH=OFF >/dev/null
cmake --build "$build" --target qrvadmin qrvTSH
workspace=${QRV_WORKSPACE:-$PWD/demo}
if [ ! -e "$workspace/Program Files/Common Files/Microsoft Shared/MSHelp16/MSHelp16.cnf" ]; then
  "$build/qrvadmin" demo "$workspace"
fi
export QRV_HOME="$workspace" QRV_ROOT="$workspace"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$build/qrvTSH" "$@"
fi

# No display: a private X server and a password-protected VNC server on the loopback address.
private=$(mktemp -d)
chmod 700 "$private"
export XDG_RUNTIME_DIR="$private"
number=99
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >"$private/xvfb.log" 2>&1 &
xvfb=$!
vnc= wm=
cleanup() {
  [ -n "$vnc" ] && kill "$vnc" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$private"
}
trap cleanup EXIT INT TERM
export DISPLAY=":$number"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# A window manager gives the windows frames that move, resize and maximise, as on a desktop.
openbox --sm-disable >"$private/openbox.log" 2>&1 &
wm=$!

port=${QRV_VNC_PORT:-5900}
password=$(head -c 64 /dev/urandom | tr -dc 'A-Za-z0-9' | head -c 8)
(umask 077 && printf '%s\n' "$password" >"$private/vnc-password")
x11vnc -display "$DISPLAY" -localhost -rfbport "$port" -passwdfile "$private/vnc-password" -forever -shared \
  -nopw -quiet -o "$private/x11vnc.log" &
vnc=$!
cat <<INFO
qrvTSH is running on a private display, served by VNC on 127.0.0.1:$port only.
  Connect a VNC viewer to localhost:$port   (from another machine: ssh -L $port:localhost:$port this-machine)
  One-time VNC password: $password
Sign in as DEMO with the password DEMO. Close the program to stop.
INFO
"$build/qrvTSH" "$@"
