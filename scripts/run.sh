#!/usr/bin/env bash
# Sets up, builds and starts the application on its embedded default (the local emulator).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" --target AzureZRM2
exec "$here/build/AzureZRM2"
