#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its ratio against a named peer measured in the
# same run. With arguments, only those: tables, blob, dict, startup, download, attach,
# outbox.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
build="$here/build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
which=("$@")
[ ${#which[@]} -gt 0 ] || which=(tables blob dict startup download attach outbox)
for b in "${which[@]}"; do
  echo "== bench $b"
  cmake --build "$build" --target "run_bench_$b"
  [ "$b" != dict ] || cmake --build "$build" --target run_bench_dict_list
done
