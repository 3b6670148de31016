#!/usr/bin/env bash
# The test command: installs what is missing, builds the sanitized test build and runs every test, with a
# private MariaDB server and D-Bus session bus started for the run and stopped after it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

build=${TAVRIN_BUILD_DIR:-build/test}
jobs=${TAVRIN_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DTAVRIN_SANITIZE=ON -DTAVRIN_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"

services=$(mktemp -d /tmp/tavrin-services-XXXXXX)
cleanup() {
  bash scripts/mariadb-test-server.sh stop "$services/mariadb" || true
  bash scripts/pulseaudio-test-server.sh stop "$services/pulse" || true
  rm -rf "$services"
}
trap cleanup EXIT
eval "$(bash scripts/mariadb-test-server.sh start "$services/mariadb")"
# Audio output tests skip with a message when the private sound server does not start.
eval "$(bash scripts/pulseaudio-test-server.sh start "$services/pulse")"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
dbus-run-session -- ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 "$@"
