#!/usr/bin/env bash
# Drives the demo's server bookkeeping with stand-in processes: every server is named, the printed
# stop command stops exactly ours, and servers of another run are never given to a bare kill.
set -uo pipefail
helper=$1
dir=$(mktemp -d)
pids=()
trap 'rm -rf "$dir"' EXIT
fail=0
check() { if ! grep -qF -- "$2" <<<"$1"; then echo "FAIL: expected '$2' in: $1"; fail=1; fi; }
absent() { if grep -qF -- "$2" <<<"$1"; then echo "FAIL: unexpected '$2' in: $1"; fail=1; fi; }
# A stand-in server whose command line holds "demo_stub".
stub() { bash -c 'exec -a demo_stub sleep 60' & pids+=($!); echo $! >"$dir/$1.pid"; }

# A first run starts all three servers.
( . "$helper"
  stub emu; stub smtp; stub http
  demo_note_started "storage emulator on 10000/10002" "$dir/emu.pid" "data in D"
  demo_note_started "SMTP catcher on 587" "$dir/smtp.pid" "mails caught in M"
  demo_note_started "update server on 10080" "$dir/http.pid"
  out=$(demo_summary)
  check "$out" "storage emulator on 10000/10002"
  check "$out" "mails caught in M"
  check "$out" "update server on 10080"
  check "$out" "stop the servers with: kill $(cat "$dir/emu.pid") $(cat "$dir/smtp.pid") $(cat "$dir/http.pid")"
  # The printed command works.
  eval "${out##*stop the servers with: }"
  for f in emu smtp http; do
    for _ in $(seq 1 50); do kill -0 "$(cat "$dir/$f.pid")" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$(cat "$dir/$f.pid")" 2>/dev/null; then echo "FAIL: $f still running"; fail=1; fi
  done
  exit $fail ) || fail=1

# A second run finds them listening: those its pid files name are stopped by its command; one
# whose pid file is stale belongs to another run and gets no kill; its mails are not claimed.
( . "$helper"
  stub emu; stub http
  echo 999999 >"$dir/smtp.pid"
  demo_note_reused "storage emulator on 10000/10002" "$dir/emu.pid" demo_stub "data in D"
  demo_note_reused "SMTP catcher on 587" "$dir/smtp.pid" demo_stub "mails caught in M" "mails go wherever that run keeps them"
  demo_note_reused "update server on 10080" "$dir/http.pid" demo_stub
  out=$(demo_summary)
  check "$out" "storage emulator on 10000/10002 (pid $(cat "$dir/emu.pid"), from an earlier run"
  check "$out" "update server on 10080"
  check "$out" "another run's SMTP catcher on 587 (mails go wherever that run keeps them)"
  absent "$out" "mails caught in M"
  absent "$out" "999999"
  check "$out" "stop the servers with: kill $(cat "$dir/emu.pid") $(cat "$dir/http.pid")"
  [ -e "$dir/smtp.pid" ] && { echo "FAIL: stale pid file kept"; fail=1; }
  kill "${pids[@]}" 2>/dev/null
  exit $fail ) || fail=1

# Everything belongs to another run: no kill at all.
( . "$helper"
  rm -f "$dir"/*.pid
  demo_note_reused "storage emulator on 10000/10002" "$dir/emu.pid" demo_stub
  demo_note_reused "update server on 10080" "$dir/http.pid" demo_stub
  out=$(demo_summary)
  check "$out" "update server on 10080"
  absent "$out" "kill"
  check "$out" "nothing to stop here: the servers belong to another run"
  exit $fail ) || fail=1

# The demo's folders: an older demo's list (downloads only) gains the pictures folder, and both
# lie inside the demo, so thumbnails and saved photos never land in the user's own Pictures.
( . "$helper"
  mkdir -p "$dir/demo/config"
  printf 'XDG_DOWNLOAD_DIR="%s"\n' "$dir/demo/downloads" >"$dir/demo/config/user-dirs.dirs"
  demo_user_dirs "$dir/demo"
  out=$(cat "$dir/demo/config/user-dirs.dirs")
  check "$out" "XDG_DOWNLOAD_DIR=\"$dir/demo/downloads\""
  check "$out" "XDG_PICTURES_DIR=\"$dir/demo/pictures\""
  [ -d "$dir/demo/pictures" ] || { echo "FAIL: no pictures folder"; fail=1; }
  exit $fail ) || fail=1

[ $fail -eq 0 ] && echo "demo servers summary: ok"
exit $fail
