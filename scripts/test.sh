#!/usr/bin/env bash
# Sets up, builds and runs every test (unit, integration against the storage emulator, UI offscreen)
# and the package checks: the Debian package built, unpacked and run, and every source compiled for
# Windows (syntax only).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
build="$here/build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
cd "$build"
ctest --output-on-failure -j2 "$@"
