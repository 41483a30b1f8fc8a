#!/usr/bin/env bash
# The window's areas do not know each other: a source under one area's folder of src/ui may
# include headers of its own folder, of the shell and the common widgets, and of the layers
# below, never a header that lives in another area's folder; the shell and the common widgets
# include no area at all. Prints each offending include; exits 1 when there is one.
#   area_includes.sh [UI_DIR]   (default: the project's src/ui)
set -euo pipefail
ui=${1:-$(cd "$(dirname "$0")/../../src/ui" && pwd)}
status=0

is_shared() { [ "$1" = common ] || [ "$1" = shell ]; }

# check FOLDER: every quoted include of FOLDER's sources against the other areas' folders.
check() {
  local own=$1 src header other name
  for src in "$ui/$own"/*.h "$ui/$own"/*.cpp; do
    [ -e "$src" ] || continue
    while IFS= read -r header; do
      for other in "$ui"/*/; do
        name=$(basename "$other")
        if [ "$name" = "$own" ] || is_shared "$name"; then continue; fi
        if [ -e "$other$header" ]; then
          echo "$own/$(basename "$src") includes $header of the area '$name'"
          status=1
        fi
      done
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$src" | xargs -r -n1 basename)
  done
}

for dir in "$ui"/*/; do
  check "$(basename "$dir")"
done
[ $status -eq 0 ] && echo "areas: no include across areas"
exit $status
