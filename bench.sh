#!/bin/sh
# Builds the optimised tree (build/, as test.sh does) and runs every benchmark
# in it: each tools/*-bench.cpp is a benchmark command that prints its own
# figures and finds what it needs (the build's programs, the demo disk) from
# its own location, so it runs the same from any folder. Installs what the
# build needs first.
set -e
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/install-deps.sh"
# QUORVEX_JOBS=N limits the build's parallel jobs (default: every core).
jobs=${QUORVEX_JOBS:-$(nproc 2>/dev/null || echo 2)}

cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
benches=""
for src in "$here"/tools/*-bench.cpp; do
    [ -e "$src" ] || continue
    benches="$benches $(basename "$src" .cpp)"
done
if [ -z "$benches" ]; then
    echo "no benchmarks found in tools/"
    exit 0
fi
# The whole tree: some benchmarks load programs that other targets build.
cmake --build "$here/build" -j "$jobs"

status=0
for bench in $benches; do
    echo "== $bench"
    if ! "$here/build/tools/$bench"; then
        echo "$bench failed"
        status=1
    fi
    echo
done
exit $status
