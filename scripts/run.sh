#!/usr/bin/env bash
# Installs what is missing, builds a Release, installs it into a prefix inside the build folder and starts it.
# The program keeps its collection in the embedded SQLite database until another engine is chosen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no usable display; run it from a desktop session, or without one: xvfb-run -a bash scripts/run.sh" >&2
  exit 2
fi

bash scripts/setup.sh
build=${TAVRIN_RUN_BUILD_DIR:-build/release}
prefix="$root/$build/prefix"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$build" -j "${TAVRIN_JOBS:-$(nproc)}" --target tavrin
cmake --install "$build" >/dev/null
exec "$prefix/bin/tavrin" "$@"
