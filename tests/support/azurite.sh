#!/usr/bin/env bash
# Starts or stops one storage emulator for a test run.
#   azurite.sh start STATE   starts it in memory on free loopback ports, waits until it answers,
#                            and writes "pid=... blob=... table=..." lines to STATE
#   azurite.sh stop STATE    stops the instance named in STATE by its own PID
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cmd=${1:?start|stop}; state=${2:?state file}
bin="$here/tools/node_modules/.bin/azurite"

case "$cmd" in
start)
  [ -x "$bin" ] || { echo "azurite is not installed: run scripts/setup.sh" >&2; exit 1; }
  if [ -f "$state" ]; then "$0" stop "$state" || true; fi
  log="$state.log"; work="$state.d"
  rm -rf "$work"; mkdir -p "$work"
  # --disableTelemetry keeps it from reaching any outside host; port 0 lets the OS pick free ports.
  (cd "$work" && exec setsid "$bin" --inMemoryPersistence --disableTelemetry --skipApiVersionCheck \
      --loose --blobHost 127.0.0.1 --tableHost 127.0.0.1 --queueHost 127.0.0.1 \
      --blobPort 0 --queuePort 0 --tablePort 0 >"$log" 2>&1 < /dev/null) &
  pid=$!
  for _ in $(seq 1 300); do
    blob=$(grep -oE 'Blob service is successfully listening at http://127\.0\.0\.1:[0-9]+' "$log" | grep -oE '[0-9]+$' || true)
    table=$(grep -oE 'Table service is successfully listening at http://127\.0\.0\.1:[0-9]+' "$log" | grep -oE '[0-9]+$' || true)
    if [ -n "$blob" ] && [ -n "$table" ]; then
      printf 'pid=%s\nblob=%s\ntable=%s\n' "$pid" "$blob" "$table" > "$state"
      echo "azurite pid $pid blob $blob table $table"
      exit 0
    fi
    kill -0 "$pid" 2>/dev/null || { echo "azurite exited:" >&2; cat "$log" >&2; exit 1; }
    sleep 0.1
  done
  echo "azurite did not start in time:" >&2; cat "$log" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
  ;;
stop)
  [ -f "$state" ] || exit 0
  pid=$(sed -n 's/^pid=//p' "$state")
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 -- "-$pid" 2>/dev/null || kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$state"
  ;;
*) echo "usage: $0 start|stop STATE" >&2; exit 2 ;;
esac
