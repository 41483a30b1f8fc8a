#!/usr/bin/env bash
# Installs everything a fresh machine lacks: Debian packages and the pinned npm tools.
# dpkg-dev (dpkg-shlibdeps) and desktop-file-utils serve the Debian package, the MinGW-w64 cross
# compiler the Windows syntax check, librsvg2-bin re-rendering the icon (packaging/icons).
# Idempotent: a second run only checks.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

pkgs=(cmake ninja-build g++ pkg-config
      qt6-base-dev qt6-positioning-dev qt6-multimedia-dev qt6-webengine-dev qt6-image-formats-plugins
      qt6-translations-l10n
      libcurl4-openssl-dev libsqlite3-dev sqlite3 libexiv2-dev libgtest-dev libgmock-dev openssl
      xvfb xauth poppler-utils
      dpkg-dev desktop-file-utils g++-mingw-w64-x86-64-posix librsvg2-bin)
# Node.js and npm may come from another package source (its nodejs bundles npm): ask apt only
# for what is missing.
command -v node >/dev/null 2>&1 || pkgs+=(nodejs)
command -v npm >/dev/null 2>&1 || pkgs+=(npm)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# npm tools pinned by tools/package-lock.json
if [ ! -x "$here/tools/node_modules/.bin/azurite" ] || [ "$here/tools/package-lock.json" -nt "$here/tools/node_modules/.package-lock.json" ]; then
  echo "setup: installing npm tools"
  (cd "$here/tools" && npm ci --no-audit --no-fund --loglevel=error)
fi
echo "setup: ok"
