# Sourced by run.sh: keeps track of the demo's servers (started now, reused from an earlier run of
# this demo, or another program's) and prints the one-line summary with a stop command that works.
demo_started=()   # "name pid N (detail)"
demo_reused=()    # earlier run of this demo: its pid file still names the listening server
demo_foreign=()   # listening, but not ours to stop
demo_missing=()   # could not be started
demo_pids=()

# demo_note_started NAME PIDFILE [DETAIL]
demo_note_started() {
  local pid
  pid=$(cat "$2")
  demo_started+=("$1 (pid $pid${3:+, $3})")
  demo_pids+=("$pid")
}

# demo_note_reused NAME PIDFILE PATTERN [DETAIL_IF_OURS] [DETAIL_IF_NOT]
# A server already listening is ours when its pid file names a live process whose command line
# holds PATTERN; otherwise it belongs to another run and is left alone.
demo_note_reused() {
  local name=$1 pidfile=$2 pattern=$3 ours=${4:-} foreign=${5:-} pid=""
  [ -f "$pidfile" ] && pid=$(cat "$pidfile" 2>/dev/null)
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- "$pattern"; then
    demo_reused+=("$name (pid $pid, from an earlier run${ours:+, $ours})")
    demo_pids+=("$pid")
  else
    rm -f "$pidfile"
    demo_foreign+=("$name${foreign:+ ($foreign)}")
  fi
}

# demo_note_missing TEXT
demo_note_missing() { demo_missing+=("$1"); }

demo_join() { local IFS=';'; local s="$*"; echo "${s//;/, }"; }

demo_summary() {
  local parts=()
  [ ${#demo_started[@]} -gt 0 ] && parts+=("started $(demo_join "${demo_started[@]}")")
  [ ${#demo_reused[@]} -gt 0 ] && parts+=("reused $(demo_join "${demo_reused[@]}")")
  [ ${#demo_foreign[@]} -gt 0 ] && parts+=("reused another run's $(demo_join "${demo_foreign[@]}"), left to that run")
  [ ${#demo_missing[@]} -gt 0 ] && parts+=("$(demo_join "${demo_missing[@]}")")
  local stop
  if [ ${#demo_pids[@]} -gt 0 ]; then
    stop="stop the servers with: kill ${demo_pids[*]}"
  else
    stop="nothing to stop here: the servers belong to another run"
  fi
  local IFS=';'
  local s="${parts[*]}"
  echo "run: ${s//;/; }; $stop"
}

# demo_user_dirs DEMO
# The demo's shared downloads and pictures folders (dictionary copies, work copies, thumbnails,
# saved photos) lie inside DEMO, never in the user's own: the desktop's folder list in the demo's
# config names them. Written on every run, so an older demo gets the pictures folder too.
demo_user_dirs() {
  mkdir -p "$1/config" "$1/downloads" "$1/pictures"
  printf 'XDG_DOWNLOAD_DIR="%s"\nXDG_PICTURES_DIR="%s"\n' "$1/downloads" "$1/pictures" >"$1/config/user-dirs.dirs"
}
