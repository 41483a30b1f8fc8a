#!/usr/bin/env bash
# Sets up, builds and starts the application on its embedded default: a local storage emulator
# with a provisioned demo installation (author ID 1 without a password, a chief and a user,
# demo cards, a bridge dictionary, the road list, the version file and the instructions),
# a local SMTP catcher for the new-card notice and a local update server.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" --target AzureZRM2 azrm-admin

# Everything of the demo lives outside the source tree, so cards survive restarts.
demo="${XDG_DATA_HOME:-$HOME/.local/share}/azure-zrm-demo"
mkdir -p "$demo/azurite" "$demo/work" "$demo/config" "$demo/mail" "$demo/www/VELTOR"
export XDG_CONFIG_HOME="$demo/config"   # the demo's per-user values, apart from the user's own

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
started=()

# The storage emulator on the ports the program is built for (blob 10000, table 10002).
if listening 10002 && listening 10000; then
  started+=("emulator already running (reused)")
else
  setsid "$here/tools/node_modules/.bin/azurite" --location "$demo/azurite" --disableTelemetry \
    --skipApiVersionCheck --loose --blobHost 127.0.0.1 --queueHost 127.0.0.1 --tableHost 127.0.0.1 \
    --blobPort 10000 --queuePort 10001 --tablePort 10002 >"$demo/azurite.log" 2>&1 < /dev/null &
  echo $! > "$demo/azurite.pid"
  for _ in $(seq 1 100); do listening 10002 && listening 10000 && break; sleep 0.1; done
  listening 10002 || { echo "run: the storage emulator did not start, see $demo/azurite.log" >&2; exit 1; }
  started+=("emulator pid $(cat "$demo/azurite.pid") (data in $demo/azurite)")
fi

# A local SMTP catcher on the notice port (587) and the update server (10080).
if ! listening 587; then
  setsid node "$here/tests/support/smtp_catcher.js" "$demo/mail" --port 587 >"$demo/smtp.log" 2>&1 < /dev/null &
  echo $! > "$demo/smtp.pid"
  for _ in $(seq 1 50); do listening 587 && break; sleep 0.1; done
fi
listening 587 && started+=("mails caught in $demo/mail") || started+=("no SMTP catcher (port 587 needs root): notices are not sent")
if ! listening 10080; then
  printf 'demo installer\r\n' > "$demo/www/VELTOR/AzureZRM2.exe"
  setsid node "$here/scripts/demo_http.js" "$demo/www" 10080 >"$demo/http.log" 2>&1 < /dev/null &
  echo $! > "$demo/http.pid"
fi

# Provision once more: every step keeps what is already there.
"$here/build/src/admin/azrm-admin" demo --dir "$demo/work" --table KartyDemo --email "szef@localhost" >"$demo/provision.log"

stop="kill \$(cat $demo/azurite.pid $demo/smtp.pid $demo/http.pid 2>/dev/null)"
echo "run: ${started[*]}; stop the servers with: $stop"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display here. Start it under a virtual display: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
  # The embedded browser's engine refuses to start as root without this.
  export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu --disable-background-networking --disable-component-update"
fi
cd "$demo/work"
# A short recorded walk across the Kielce viaduct stands in for a GPS, so the live position moves.
exec "$here/build/AzureZRM2" --nmea "$here/scripts/demo_track.nmea"
