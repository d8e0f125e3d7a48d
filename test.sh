#!/bin/sh
# Builds and runs every test: once in an optimised build (build/), once under
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/). Installs
# what the build needs first.
set -e
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/install-deps.sh"
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$here/build" -j "$jobs"
ctest --test-dir "$here/build" --output-on-failure -j "$jobs"

cmake -S "$here" -B "$here/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEX_SANITIZE=ON
cmake --build "$here/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$here/build-asan" --output-on-failure -j "$jobs"
