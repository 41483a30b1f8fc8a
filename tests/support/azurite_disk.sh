#!/usr/bin/env bash
# A storage emulator a test stops and starts again itself, its data kept on the disk.
#   azurite_disk.sh start STATE DIR   starts it with its data in DIR on loopback: on free ports the
#                                     first time, on the ports STATE names after a stop; waits
#                                     until it answers and writes "pid=... blob=... table=..." to STATE
#   azurite_disk.sh stop STATE        stops it by its own PID (letting it write its data out) and
#                                     keeps the ports in STATE for the next start
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cmd=${1:?start|stop}; state=${2:?state file}
bin="$here/tools/node_modules/.bin/azurite"

port_of() { [ -f "$state" ] && sed -n "s/^$1=//p" "$state" || true; }

case "$cmd" in
start)
  dir=${3:?data folder}
  [ -x "$bin" ] || { echo "azurite is not installed: run scripts/setup.sh" >&2; exit 1; }
  if [ -n "$(port_of pid)" ]; then "$0" stop "$state"; fi
  blob=$(port_of blob); table=$(port_of table); queue=$(port_of queue)
  log="$state.log"
  mkdir -p "$dir"
  # --disableTelemetry keeps it from reaching any outside host; port 0 lets the OS pick free ports.
  (cd "$dir" && exec setsid "$bin" --location "$dir" --disableTelemetry --skipApiVersionCheck \
      --loose --blobHost 127.0.0.1 --tableHost 127.0.0.1 --queueHost 127.0.0.1 \
      --blobPort "${blob:-0}" --queuePort "${queue:-0}" --tablePort "${table:-0}" >"$log" 2>&1 < /dev/null) &
  pid=$!
  for _ in $(seq 1 300); do
    b=$(grep -oE 'Blob service is successfully listening at http://127\.0\.0\.1:[0-9]+' "$log" | grep -oE '[0-9]+$' || true)
    t=$(grep -oE 'Table service is successfully listening at http://127\.0\.0\.1:[0-9]+' "$log" | grep -oE '[0-9]+$' || true)
    q=$(grep -oE 'Queue service is successfully listening at http://127\.0\.0\.1:[0-9]+' "$log" | grep -oE '[0-9]+$' || true)
    if [ -n "$b" ] && [ -n "$t" ] && [ -n "$q" ]; then
      printf 'pid=%s\nblob=%s\ntable=%s\nqueue=%s\n' "$pid" "$b" "$t" "$q" > "$state"
      exit 0
    fi
    kill -0 "$pid" 2>/dev/null || { echo "azurite exited:" >&2; cat "$log" >&2; exit 1; }
    sleep 0.1
  done
  echo "azurite did not start in time:" >&2; cat "$log" >&2
  kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true
  exit 1
  ;;
stop)
  [ -f "$state" ] || exit 0
  pid=$(port_of pid)
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    # SIGTERM: it closes its servers and writes its metadata before it exits.
    kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 -- "-$pid" 2>/dev/null || kill -9 "$pid" 2>/dev/null || true
  fi
  printf 'blob=%s\ntable=%s\nqueue=%s\n' "$(port_of blob)" "$(port_of table)" "$(port_of queue)" > "$state.tmp"
  mv "$state.tmp" "$state"
  ;;
*) echo "usage: $0 start STATE DIR | stop STATE" >&2; exit 2 ;;
esac
