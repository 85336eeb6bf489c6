#!/usr/bin/env bash
# Runs each libFuzzer program of the fuzz build for a given time over its kept seeds, a few at
# once, and fails when any of them finds a crash, a sanitizer report, a leak or a hang.
# Usage: run_fuzzers.sh PROGRAM_DIR CORPUS_DIR SECONDS JOBS TARGET...
# Each run grows a working corpus under PROGRAM_DIR/corpus/<target> (the kept seeds are only
# read), and leaves its log in PROGRAM_DIR/logs/<target>.log and any faulty input in
# PROGRAM_DIR/artifacts/<target>/.
set -uo pipefail
programs=$1 corpus=$2 seconds=$3 jobs=$4
shift 4

export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$programs/logs"

run() {
    local target=$1
    local work="$programs/corpus/$target" artifacts="$programs/artifacts/$target/"
    mkdir -p "$work" "$artifacts"
    "$programs/fuzz_$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -max_len=1048576 \
        -print_final_stats=1 -artifact_prefix="$artifacts" "$work" "$corpus/$target" \
        >"$programs/logs/$target.log" 2>&1
    local rc=$?
    local stats
    stats=$(grep -E '^(#[0-9]+.*(INITED|DONE))' "$programs/logs/$target.log" | sed 's/ *exec\/s.*//' | tr '\n' ' ')
    if [ $rc -eq 0 ]; then
        echo "fuzz_$target: no fault ($stats)"
    else
        echo "fuzz_$target: FAULT (exit $rc), see $programs/logs/$target.log and $artifacts" >&2
        grep -E 'ERROR|SUMMARY|runtime error' "$programs/logs/$target.log" | head -5 >&2
    fi
    echo $rc >"$programs/logs/$target.rc"
}

for target in "$@"; do
    rm -f "$programs/logs/$target.rc"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n
    done
    run "$target" &
done
wait
failed=0
for target in "$@"; do
    [ "$(cat "$programs/logs/$target.rc" 2>/dev/null)" = 0 ] || failed=1
done
exit $failed
