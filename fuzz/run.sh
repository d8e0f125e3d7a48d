#!/bin/sh
# Runs the fuzz targets one after another, each for the given number of
# seconds, in a clang build with libFuzzer and the sanitizers (build-fuzz/),
# at the lowest priority and one fuzzer process at a time. libFuzzer's
# timeout counts wall time, so it is generous: on a machine shared with busy
# builds a lowest-priority run can wait seconds for the processor.
#
#   fuzz/run.sh [SECONDS] [TARGET...]     (default 60 seconds, every target)
#
# FUZZ_WORKERS=N runs N fuzzer processes per target side by side on one
# corpus (default 1); FUZZ_RUNS=N stops a target after N executions in all
# (shared out among the workers) or at SECONDS, whichever comes first.
#
# Targets: disk program packed settings machine state. New corpus entries go to
# build-fuzz/fuzz/work/TARGET (the seeds under build-fuzz/fuzz/corpus stay as
# the build made them), anything that fails to build-fuzz/fuzz/crashes/TARGET,
# the output to build-fuzz/fuzz/logs/TARGET.log; a summary line per target
# (runs, coverage, failures) is printed at the end.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
workers=${FUZZ_WORKERS:-1}
runs=${FUZZ_RUNS:-}
[ $# -gt 0 ] && shift
targets=${*:-"disk program packed settings machine state"}
"$here/tools/install-deps.sh" --fuzz

build="$here/build-fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORVEX_FUZZ=ON >/dev/null
nice -n 19 cmake --build "$build" -j 2 --target fuzz_corpus \
    $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)

summary=""
status=0
for t in $targets; do
    work="$build/fuzz/work/$t"
    crashes="$build/fuzz/crashes/$t"
    logdir="$build/fuzz/logs/$t"
    log="$logdir.log"
    mkdir -p "$work" "$crashes" "$logdir"
    echo "fuzzing $t for $seconds s"
    # stderr of the target (the system's own log lines) is closed; libFuzzer
    # keeps its own reports.
    rm -f "$logdir"/fuzz-*.log
    run_limit=""
    [ -n "$runs" ] && run_limit="-runs=$(( (runs + workers - 1) / workers ))"
    # Program files and packed streams are cut to 4 KB: every path of their
    # readers is reached with a few hundred bytes, and a mutated copy of the
    # whole packed program (a 28 KB stream unpacking to 315 KB) costs as much
    # as a hundred small inputs. That program is still fuzzed whole inside the
    # disk images.
    case $t in
    program | packed) max_len=-max_len=4096 ;;
    *) max_len= ;;
    esac
    if (cd "$logdir" &&
        ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        nice -n 19 "$build/fuzz/fuzz_$t" "$work" "$build/fuzz/corpus/$t" \
            -jobs="$workers" -workers="$workers" $run_limit $max_len \
            -max_total_time="$seconds" -timeout=120 -rss_limit_mb=2048 -close_fd_mask=2 \
            -print_final_stats=1 -artifact_prefix="$crashes/" >"$log" 2>&1); then
        result=ok
    else
        result=FAILED
        status=1
    fi
    # libFuzzer copies each worker's log (fuzz-N.log) into its own output as
    # the worker ends, so the counts there add up to the target's runs.
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" |
        awk '{ n += $1 } END { if (NR) print n }')
    cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | sort -t' ' -k2,2n | tail -n 1)
    # slow-unit-* files only note inputs that took long; they are not failures.
    found=$(find "$crashes" -type f ! -name 'slow-unit-*' | wc -l)
    line="$t: $result, ${executed:-?} runs, ${cov:-no coverage line}, $found failing inputs"
    echo "$line"
    summary="$summary$line
"
done
printf '\n%s' "$summary"
exit $status
