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
mkdir -p "$demo/data" "$demo/azurite" "$demo/work" "$demo/config" "$demo/mail" "$demo/www/VELTOR" "$demo/downloads"
export XDG_CONFIG_HOME="$demo/config"   # the demo's per-user values, apart from the user's own
export XDG_DATA_HOME="$demo/data"       # the demo's copy of the cards and its outbox

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
. "$here/scripts/demo_servers.sh"
# Its shared downloads and pictures folders are its own too.
demo_user_dirs "$demo"

# The storage emulator on the ports the program is built for (blob 10000, table 10002).
if listening 10002 && listening 10000; then
  demo_note_reused "storage emulator on 10000/10002" "$demo/azurite.pid" azurite "data in $demo/azurite"
else
  setsid "$here/tools/node_modules/.bin/azurite" --location "$demo/azurite" --disableTelemetry \
    --skipApiVersionCheck --loose --blobHost 127.0.0.1 --queueHost 127.0.0.1 --tableHost 127.0.0.1 \
    --blobPort 10000 --queuePort 10001 --tablePort 10002 >"$demo/azurite.log" 2>&1 < /dev/null &
  echo $! > "$demo/azurite.pid"
  for _ in $(seq 1 100); do listening 10002 && listening 10000 && break; sleep 0.1; done
  listening 10002 || { echo "run: the storage emulator did not start, see $demo/azurite.log" >&2; exit 1; }
  demo_note_started "storage emulator on 10000/10002" "$demo/azurite.pid" "data in $demo/azurite"
fi

# A local SMTP catcher on the notice port (587) and the update server (10080).
if listening 587; then
  demo_note_reused "SMTP catcher on 587" "$demo/smtp.pid" smtp_catcher "mails caught in $demo/mail" \
    "mails go wherever that run keeps them"
else
  setsid node "$here/tests/support/smtp_catcher.js" "$demo/mail" --port 587 >"$demo/smtp.log" 2>&1 < /dev/null &
  echo $! > "$demo/smtp.pid"
  for _ in $(seq 1 50); do listening 587 && break; sleep 0.1; done
  if listening 587; then
    demo_note_started "SMTP catcher on 587" "$demo/smtp.pid" "mails caught in $demo/mail"
  else
    kill "$(cat "$demo/smtp.pid")" 2>/dev/null || true
    rm -f "$demo/smtp.pid"
    demo_note_missing "no SMTP catcher (port 587 needs root): notices are not sent"
  fi
fi
if listening 10080; then
  demo_note_reused "update server on 10080" "$demo/http.pid" demo_http "serving $demo/www"
else
  printf 'MZ demo installer\r\n' > "$demo/www/VELTOR/AzureZRM2.exe"
  setsid node "$here/scripts/demo_http.js" "$demo/www" 10080 >"$demo/http.log" 2>&1 < /dev/null &
  echo $! > "$demo/http.pid"
  for _ in $(seq 1 50); do listening 10080 && break; sleep 0.1; done
  demo_note_started "update server on 10080" "$demo/http.pid" "serving $demo/www"
fi

# Provision once more: every step keeps what is already there.
"$here/build/src/admin/azrm-admin" demo --dir "$demo/work" --table KartyDemo --email "szef@localhost" >"$demo/provision.log"
# A dictionary copy in the shared downloads folder for "Import bazy danych ZRM".
[ -f "$demo/downloads/mosty.db" ] || cp "$demo/work/mosty.db" "$demo/downloads/mosty.db"

demo_summary

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display here. Start it under a virtual display: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi
# The embedded browser: no background traffic to outside hosts, and the update server's port
# (which the engine counts among its unsafe ports) allowed for the stand-in maps.
flags="--disable-background-networking --disable-component-update --explicitly-allowed-ports=10080"
# As root the engine refuses to start without this.
[ "$(id -u)" -ne 0 ] || flags="--no-sandbox --disable-gpu $flags"
export QTWEBENGINE_CHROMIUM_FLAGS="$flags"
cd "$demo/work"
# A short recorded walk across the Kielce viaduct stands in for a GPS, so the live position moves;
# the maps come from the update server's stand-in page, so the demo never leaves this machine.
exec "$here/build/AzureZRM2" --nmea "$here/scripts/demo_track.nmea" --mapy http://127.0.0.1:10080
