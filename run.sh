#!/bin/sh
# Builds the program (installing what the build needs) and runs it with the
# given arguments: ./run.sh --disk=game/quorvex.msa
set -e
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/install-deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" --target quorvex
exec "$here/build/quorvex" "$@"
