#!/usr/bin/env bash
# Runs a benchmark program of a sanitized build again and again and counts the runs that end with a sanitizer
# report, a glibc heap check or a non-zero status; each failing run's output is kept.
# Usage: scripts/bench-sanitized-runs.sh RUNS LOGDIR PROGRAM [benchmark options]
# e.g. scripts/bench-sanitized-runs.sh 50 /tmp/playback-asan build/bench-asan/bench/bench_playback \
#        --benchmark_filter=EqualizerCrossfade --benchmark_min_time=0.01
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=$1 logs=$2 program=$3
shift 3
# A folder of its own per batch: a second batch writing the same run logs would hide the first one's reports.
if [ -e "$logs" ]; then
  echo "$logs exists; give each batch a new folder" >&2
  exit 2
fi
mkdir -p "$logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
# intercept_tls_get_addr=0 as in scripts/test.sh, which says why.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp}
failed=0
for ((i = 1; i <= runs; ++i)); do
  log="$logs/run-$i.log"
  "$program" "$@" >"$log" 2>&1
  status=$?
  if [ $status -ne 0 ] || [ ! -s "$log" ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|WARNING: ThreadSanitizer|tcache|free\(\)|malloc\(\)|corrupted' "$log"; then
    failed=$((failed + 1))
    echo "run $i: status $status, see $log"
  else
    rm -f "$log"
  fi
done
echo "$runs runs, $((runs - failed)) clean, $failed with a report"
[ $failed -eq 0 ]
