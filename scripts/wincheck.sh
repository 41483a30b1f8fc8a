#!/usr/bin/env bash
# Compiles every source of src/ for Windows, syntax only: MinGW-w64's g++ against Qt's own headers,
# so the Windows branches (#ifdef Q_OS_WIN) are compiled and their errors reported. Sources are
# found when the check runs, so new files are covered without a new configuration. Headers that no
# source includes are compiled on their own. ctest runs it as the test "windows_syntax".
# Usage: wincheck.sh SOURCE_DIR WORK_DIR QT_HEADERS GENERATED_DIR CURL_INCLUDE SQLITE_INCLUDE EXIV2_INCLUDE [DEFINE...]
set -euo pipefail
srcdir=$1/src work=$2 qt=$3 gen=$4 curl_inc=$5 sqlite_inc=$6 exiv2_inc=$7
shift 7
cxx=x86_64-w64-mingw32-g++-posix
if ! command -v "$cxx" >/dev/null; then
  echo "wincheck: $cxx is missing (Debian package g++-mingw-w64-x86-64-posix, installed by scripts/setup.sh)" >&2
  exit 1
fi

# curl's, SQLite's and Exiv2's headers for the Windows target: a folder holding only them, searched after
# the cross compiler's own, never the host's whole include folder.
rm -rf "$work" && mkdir -p "$work/include" "$work/logs"
ln -s "$curl_inc/curl" "$work/include/curl"
ln -s "$sqlite_inc/sqlite3.h" "$work/include/sqlite3.h"
ln -s "$exiv2_inc/exiv2" "$work/include/exiv2"

flags=(-std=c++20 -fsyntax-only -Wno-attributes -DUNICODE -D_UNICODE)
for d in "$@"; do flags+=("-D$d"); done
# Qt: the header root, the common modules first, then every other module's folder.
flags+=("-I$qt" "-I$qt/QtCore" "-I$qt/QtGui" "-I$qt/QtWidgets")
for m in "$qt"/Qt*/; do
  case "$(basename "$m")" in QtCore|QtGui|QtWidgets) ;; *) flags+=("-I${m%/}") ;; esac
done
while IFS= read -r d; do flags+=("-I$d"); done < <(find "$srcdir" -name '*.h' -printf '%h\n' | sort -u)
flags+=("-I$gen" -idirafter "$work/include")

mapfile -t sources < <(find "$srcdir" -name '*.cpp' | sort)
headers=()
while IFS= read -r h; do
  b=$(basename "$h")
  grep -rqE "#include [\"<]([^\">]*/)?${b//./\\.}[\">]" "$srcdir" || headers+=("$h")
done < <(find "$srcdir" -name '*.h' | sort)

check() {  # one file; its messages go to a log named after it
  local f=$1 log
  log="$work/logs/$(echo "${f#"$srcdir"/}" | tr / _).log"
  if [[ $f == *.h ]]; then
    printf '#include "%s"\n' "$f" | "$cxx" "${flags[@]}" -x c++ - >"$log" 2>&1
  else
    "$cxx" "${flags[@]}" "$f" >"$log" 2>&1
  fi || { echo "FAILED ${f#"$srcdir"/}"; sed -n 1,40p "$log"; return 1; }
}
export -f check
export cxx srcdir work
flags_file="$work/flags"
printf '%s\n' "${flags[@]}" > "$flags_file"

failed=0
printf '%s\0' "${sources[@]}" "${headers[@]}" |
  xargs -0 -P "${AZRM_WINCHECK_JOBS:-2}" -I{} bash -c 'mapfile -t flags < "$work/flags"; check "$1"' _ {} || failed=1
total=$((${#sources[@]} + ${#headers[@]}))
if [ "$failed" -ne 0 ]; then
  echo "wincheck: some of the $total files do not compile for Windows (logs in $work/logs)" >&2
  exit 1
fi
echo "wincheck: all $total files of src/ compile for Windows (${#sources[@]} sources, ${#headers[@]} headers on their own)"
