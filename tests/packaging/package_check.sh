#!/usr/bin/env bash
# The Debian package as a user gets it: built from the build tree, its contents listed, unpacked
# into a scratch root (dpkg -x, nothing installed on this machine), and the installed programs run
# from there without a display, their libraries resolved.
# Usage: package_check.sh BUILD_DIR WORK_DIR VERSION
set -euo pipefail
build=$1 work=$2 version=$3
fail() { echo "package: $*" >&2; exit 1; }

rm -rf "$work" && mkdir -p "$work/out" "$work/root"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$work/out/azure-zrm_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb; cpack wrote: $(ls "$work/out")"

[ "$(dpkg-deb -f "$deb" Package)" = azure-zrm ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), program $version"

dpkg-deb -c "$deb" | awk '{print $NF}' > "$work/contents"
for f in ./usr/bin/AzureZRM2 ./usr/bin/azrm-admin ./usr/lib/azure-zrm/azrm_mapview.so \
         ./usr/share/applications/azure-zrm.desktop \
         ./usr/share/icons/hicolor/scalable/apps/azure-zrm.svg ./usr/share/icons/hicolor/48x48/apps/azure-zrm.png; do
  grep -qxF "$f" "$work/contents" || fail "$f is not in the package"
done

# Every dependency names a real package: one of each group's alternatives is installed here, where
# the program was built and its tests ran.
deps=$(dpkg-deb -f "$deb" Depends)
for mod in libqt6core6 libqt6widgets6 libqt6webenginewidgets6 libqt6positioning6 libqt6multimedia6 libcurl4 libsqlite3-0; do
  grep -qE "(^|[ ,|])$mod([ ,(]|$)" <<<"$deps" || fail "Depends lacks $mod: $deps"
done
IFS=',' read -ra groups <<<"$deps"
for g in "${groups[@]}"; do
  ok=0
  IFS='|' read -ra alts <<<"$g"
  for a in "${alts[@]}"; do
    name=$(awk '{print $1}' <<<"$a")
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' && ok=1
  done
  [ "$ok" = 1 ] || fail "dependency '$g' names no installed package"
done

dpkg -x "$deb" "$work/root"
root=$work/root
desktop=$root/usr/share/applications/azure-zrm.desktop
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ -x "$root/usr/bin/$exec_name" ] || fail "the entry starts '$exec_name', which the package does not install"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon_name.svg" ] || fail "no icon '$icon_name'"
for s in 32 48 64 128 256; do  # a PNG's width and height are big-endian words at bytes 16 and 20
  png=$root/usr/share/icons/hicolor/${s}x${s}/apps/$icon_name.png
  [ "$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')" = "$(printf '%08x%08x' "$s" "$s")" ] || fail "$png is not ${s}x${s}"
done

for p in usr/bin/AzureZRM2 usr/bin/azrm-admin usr/lib/azure-zrm/azrm_mapview.so; do
  ! ldd "$root/$p" | grep 'not found' || fail "$p: libraries not found"
done
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
out=$(run "$root/usr/bin/AzureZRM2" --version) || fail "AzureZRM2 --version failed"
[ "$out" = "AzureZRM2 $version" ] || fail "AzureZRM2 --version said '$out'"
run "$root/usr/bin/AzureZRM2" --help | grep -q -- '--nmea' || fail "AzureZRM2 --help does not list --nmea"
run "$root/usr/bin/azrm-admin" --help | grep -q 'user-set' || fail "azrm-admin --help failed"

echo "package: $(basename "$deb") ($(wc -l <"$work/contents") entries) installs and runs"
