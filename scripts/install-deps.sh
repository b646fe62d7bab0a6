#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  # links the test build's programs several times faster than the default linker
  lld
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev sqlite3
  unixodbc unixodbc-dev tdsodbc odbcinst libsqliteodbc
  libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev openssl
  libcli11-dev
  # the lost-connection tests start a database server of their own (PostgreSQL, its ODBC driver)
  postgresql odbc-postgresql
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # the time reports' charts; Qt Charts needs Qt OpenGL's development files to be found by CMake
  qt6-charts-dev libqt6opengl6-dev libxkbcommon-dev
  libxlsxwriter-dev python3-openpyxl poppler-utils
  libx11-dev xvfb xauth x11-utils x11vnc
  # the display-less run: a small window manager, so that windows have frames to move and resize
  openbox
  adwaita-icon-theme
  # desktop tests: the accessibility bus and a session bus, keys and screenshots
  at-spi2-core python3-pyatspi dbus xdotool imagemagick
  libicu-dev clang libclang-rt-14-dev
  # fingerprint readers (libfprint's -dev package does not pull in GLib's headers)
  libfprint-2-dev libglib2.0-dev libfontconfig-dev
  # the Debian package (cpack -G DEB, its dependencies by dpkg-shlibdeps) and its desktop entry and
  # AppStream metadata checked as Debian checks them
  dpkg-dev desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
