#!/usr/bin/env bash
# The Debian package: made by CPack from the built programs, unpacked into a scratch root, and its
# files, its dependencies, the desktop entry and the AppStream metadata checked there.
# Usage: package_test.sh BUILD_DIR VERSION APP_ID
#
# `cpack -G DEB` in a build folder first builds everything (CMake's preinstall target), which a test
# must not do: here the same install rules run through `cmake --install` into a staging folder, and
# CPack makes the package from that folder with the project's own package settings (dependencies by
# dpkg-shlibdeps included). Only the compression is left out, to keep the test quick.
set -uo pipefail
build=$1
version=$2
app=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
die() { echo "FAIL: $*"; exit 1; }

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli python3; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/install-deps.sh installs it)"
done

DESTDIR=$scratch/stage cmake --install "$build" --prefix /usr --strip >"$scratch/install.log" 2>&1 ||
  die "cmake --install: $(tail -5 "$scratch/install.log")"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" \
  -D CPACK_INSTALL_CMAKE_PROJECTS= -D "CPACK_INSTALLED_DIRECTORIES=$scratch/stage;." \
  -D CPACK_DEBIAN_COMPRESSION_TYPE=none >"$scratch/cpack.log" 2>&1 || die "cpack: $(tail -5 "$scratch/cpack.log")"
debs=("$scratch"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || die "cpack made no single .deb: $(ls "$scratch/pkg")"
deb=${debs[0]}
root=$scratch/root
dpkg-deb -x "$deb" "$root" || die "dpkg-deb -x $deb"

# ---- the control fields
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = qrvtsh ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), expected $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# Package names of a relation field, without versions and alternatives.
names() { field "$1" | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/^ +//; s/ +$//' | grep -v '^$'; }
depends=$(names Depends)
recommends=$(names Recommends)
for p in libqt6widgets6 libqt6gui6 libqt6core6 libqt6printsupport6 libodbc2 libsqlite3-0 libcurl4 \
         libxlsxwriter4 libglib2.0-0 libx11-6; do
  grep -qxF "$p" <<<"$depends" || fail "Depends lacks $p: $(field Depends)"
done
grep -qE '^libicu[0-9]+$' <<<"$depends" || fail "Depends lacks ICU: $(field Depends)"

# Every library the programs name, linked or loaded when first used, comes from a package that the
# package depends on or recommends.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
for bin in "$root/usr/bin/qrvTSH" "$root/usr/bin/qrvadmin"; do
  [ -f "$bin" ] || continue
  for so in $(grep -aoE 'lib[A-Za-z0-9_+.-]*\.so\.[0-9]+' "$bin" | sort -u); do
    owner=
    for dir in "/lib/$multiarch" "/usr/lib/$multiarch" /lib /usr/lib; do
      owner=$(dpkg -S "$dir/$so" 2>/dev/null | head -1 | cut -d: -f1)
      [ -n "$owner" ] && break
    done
    if [ -z "$owner" ]; then
      fail "$(basename "$bin") names $so, which no installed package holds"
    elif ! grep -qxF "$owner" <<<"$depends"$'\n'"$recommends"; then
      fail "$(basename "$bin") names $so of $owner, which the package neither depends on nor recommends"
    fi
  done
done

# ---- the files: all under /usr, in their usual places, with their modes
while read -r path mode; do
  [ -f "$root/$path" ] || { fail "missing /$path"; continue; }
  [ "$(stat -c %a "$root/$path")" = "$mode" ] || fail "/$path has mode $(stat -c %a "$root/$path"), expected $mode"
done <<EOF_FILES
usr/bin/qrvTSH 755
usr/bin/qrvadmin 755
usr/share/applications/$app.desktop 644
usr/share/icons/hicolor/scalable/apps/$app.svg 644
usr/share/metainfo/$app.metainfo.xml 644
EOF_FILES
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "files outside /usr: $outside"

# The packaged program is the one built, and answers without a display.
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/qrvTSH" --version 2>&1)
[ "$answer" = "qrvTSH $version" ] || fail "packaged qrvTSH --version: $answer"

# ---- the desktop entry, the icon and the metadata: validators, and names that point at each other
desktop=$root/usr/share/applications/$app.desktop
metainfo=$root/usr/share/metainfo/$app.metainfo.xml
out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
out=$(appstreamcli validate-tree --no-net "$root" 2>&1) || fail "appstreamcli validate-tree: $out"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec | cut -d' ' -f1)" = qrvTSH ] || fail "Exec=$(entry Exec)"
[ -x "$root/usr/bin/$(entry Exec | cut -d' ' -f1)" ] || fail "Exec=$(entry Exec) is not an installed program"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$(entry Icon).svg" ] || fail "Icon=$(entry Icon) has no icon"
python3 - "$metainfo" "$root/usr/share/icons/hicolor/scalable/apps/$app.svg" "$app" "$version" "$root" <<'EOF_PY' || failures=$((failures + 1))
import os, sys, xml.etree.ElementTree as ET
metainfo, icon, app, version, root = sys.argv[1:]
problems = []
m = ET.parse(metainfo).getroot()
if m.findtext("id") != app: problems.append(f"metainfo id {m.findtext('id')!r}, expected {app!r}")
launch = m.find("launchable")
if launch is None or launch.text != app + ".desktop": problems.append("launchable does not name the desktop entry")
if m.findtext("metadata_license") != "CC0-1.0": problems.append("metadata_license is not CC0-1.0")
if not m.findtext("project_license"): problems.append("no project_license")
releases = [r.get("version") for r in m.iter("release")]
if version not in releases: problems.append(f"no release {version} in {releases}")
for b in m.iter("binary"):
    if not os.access(os.path.join(root, "usr/bin", b.text), os.X_OK): problems.append(f"provides {b.text}, not installed")
svg = ET.parse(icon).getroot()
if svg.tag != "{http://www.w3.org/2000/svg}svg": problems.append(f"icon root is {svg.tag}")
box = [float(v) for v in (svg.get("viewBox") or "0 0 0 -1").split()]
if len(box) != 4 or box[2] <= 0 or box[2] != box[3]: problems.append(f"icon viewBox {svg.get('viewBox')} is not square")
if len(list(svg.iter())) < 5: problems.append("icon draws next to nothing")
for p in problems: print("FAIL:", p)
sys.exit(1 if problems else 0)
EOF_PY

[ "$failures" -eq 0 ] && echo "package $(basename "$deb") passed"
exit $((failures > 0))
