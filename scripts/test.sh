#!/usr/bin/env bash
# The test command: installs what is missing, builds the sanitized test build and runs every test, with a
# private MariaDB server and D-Bus session bus started for the run and stopped after it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

jobs=${TAVRIN_JOBS:-$(nproc)}
# The log ends with the wall time of the build and of the test run, so that every CI log shows what a change cost.
started=$(date +%s)
built=
clock() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
report_times() {
  local now
  now=$(date +%s)
  if [ -n "$built" ]; then
    echo "test.sh: build $(clock $((built - started))), test run $(clock $((now - built))), in all $(clock $((now - started)))"
  fi
}
# Line tables are all the sanitizers' reports need; full debug information doubled the compile time of the tests.
test_flags="-O1 -g1"
tsan_dirs=()
if [ "${TAVRIN_TSAN:-0}" = 1 ]; then
  # The ThreadSanitizer run: the code that threads share (settings, session, database, audio engine, players,
  # the service layer's workers and the online windows' download, picture and matching threads), in a build of
  # its own.
  build=${TAVRIN_BUILD_DIR:-build/tsan}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$test_flags" \
    -DTAVRIN_SANITIZE=OFF -DTAVRIN_TSAN=ON -DTAVRIN_TESTS=ON >/dev/null
  tsan_dirs=(core platform_ado database platform_audio player services online)
  cmake --build "$build" -j "$jobs" $(printf -- '--target test_%s ' "${tsan_dirs[@]}")
else
  build=${TAVRIN_BUILD_DIR:-build/test}
  # Compiled by clang (CC and CXX choose another compiler): with AddressSanitizer and without optimisation it
  # compiles the tests and the views in half GCC's time, with the same sanitizers' checks. GCC's own warnings and
  # optimiser are the Release build's (.ci/run builds it too).
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$test_flags" \
    -DCMAKE_C_COMPILER="$(command -v "${CC:-clang}")" -DCMAKE_CXX_COMPILER="$(command -v "${CXX:-clang++}")" \
    -DTAVRIN_SANITIZE=ON -DTAVRIN_TSAN=OFF -DTAVRIN_TESTS=ON >/dev/null
  cmake --build "$build" -j "$jobs"
fi
built=$(date +%s)

services=$(mktemp -d /tmp/tavrin-services-XXXXXX)
# The programs under test keep their temporary files (picture caches, exports, the libraries they build) below
# TMPDIR: a folder of the run's own, removed with it, so that runs do not pile their leftovers up in /tmp. In
# memory where the machine has a tmpfs (/dev/shm) with room to spare (a container's is often 64 MB): the tests
# write, sync and rename many thousands of small files, which on a disk took half of some suites' time. Like /tmp
# it is open to every user (sticky): some tests run a child as another user that writes there. Each test program
# makes a folder of its own below it.
temp=
if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] &&
  [ "$(df -P -m /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')" -ge 2048 ] 2>/dev/null; then
  temp=$(mktemp -d /dev/shm/tavrin-tmp-XXXXXX)
fi
cleanup() {
  bash scripts/mariadb-test-server.sh stop "$services/mariadb" || true
  bash scripts/pulseaudio-test-server.sh stop "$services/pulse" || true
  # A program a test started can still be writing its last files below the folders while they go; what it left
  # then goes on a second try, and a folder that even then stays is named, not taken for a failed test.
  rm -rf "$services" ${temp:+"$temp"} 2>/dev/null || { sleep 1; rm -rf "$services" ${temp:+"$temp"}; } ||
    echo "test.sh: could not remove $services${temp:+ or $temp}" >&2
  report_times
}
trap cleanup EXIT
chmod 711 "$services"
if [ -z "$temp" ]; then
  temp=$services/tmp
  mkdir -p "$temp"
fi
chmod 1777 "$temp"
export TMPDIR="$temp"
eval "$(bash scripts/mariadb-test-server.sh start "$services/mariadb")"
# Audio output tests skip with a message when the private sound server does not start.
eval "$(bash scripts/pulseaudio-test-server.sh start "$services/pulse")"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
# intercept_tls_get_addr=0: the sanitizer runtime of clang 14, which the test build uses, takes a thread's dynamic
# TLS block that starts 16 bytes past a page boundary for one of glibc before 2.25 and reads its bounds from the
# two words before it, so that the leak check at a program's exit crashed now and then ("Tracer caught signal 11")
# in programs that load libraries with thread-local data at run time (Qt's plug-ins, what those load, the audio
# decoders). The leak check stays: those blocks are allocations the thread's own records point to
# (tests/sanitizer shows both).
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:ignore_noninstrumented_modules=1:suppressions=$root/tests/tsan.supp
export QT_QPA_PLATFORM=offscreen
# No OpenGL for the display tests: they paint with QPainter, and Qt WebEngine composes in software without it.
# Through GLX, Mesa's software rasteriser is loaded and unloaded again at exit, leaving a block of its own that
# LeakSanitizer then reports against whatever library lies at that address by then.
export QT_XCB_GL_INTEGRATION=none
if [ ${#tsan_dirs[@]} -gt 0 ]; then
  # Only these folders' tests are built; ctest runs each folder of them. No session bus: the Secret Service
  # lives in glib, libsecret and Qt's D-Bus thread, which are not built with ThreadSanitizer and would only
  # report their own insides; passwords then take the key-file path, which is ours.
  status=0
  for dir in "${tsan_dirs[@]}"; do
    env -u DBUS_SESSION_BUS_ADDRESS ctest --test-dir "$build/tests/$dir" -LE fuzz --output-on-failure -j "$jobs" \
      --timeout 900 "$@" || status=1
  done
  exit $status
fi
# One test more than there are jobs: the tests wait on the virtual displays, the servers and their child programs
# as well as they compute, and one test per core left the cores idle a fifth of the run.
test_jobs=${TAVRIN_TEST_JOBS:-$((jobs + 1))}
run_tests() { dbus-run-session -- ctest --test-dir "$build" --output-on-failure -j "$test_jobs" --timeout 600 "$@"; }
status=0
run_tests "$@" || status=$?
# A test that drives a window on the virtual display (label "display"), plays through the sound server (label
# "audio") or waits on threads and child programs can lose a timing race on a loaded machine: the tests that failed
# run once more, and a fault shows when one fails twice. Those that passed only the second time are named at the
# end of the log, so that a race is seen and mended rather than hidden.
failed=$build/Testing/Temporary/LastTestsFailed.log
if [ "$status" -ne 0 ] && [ -s "$failed" ]; then
  first=$(cut -d: -f2- "$failed" | paste -sd' ')
  echo "test.sh: the tests that failed run once more: $first"
  status=0
  run_tests --rerun-failed || status=$?
  if [ "$status" -eq 0 ]; then
    echo "test.sh: passed only on the second run (a timing race to mend): $first"
  fi
fi
exit "$status"
