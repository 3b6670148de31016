#!/usr/bin/env bash
# Installs what is missing, builds a Release, installs it into a prefix inside the build folder and starts it.
# The program keeps its collection in the embedded SQLite database until another engine is chosen.
# Through sudo the packages are installed as root, and the build and the program are the asking user's (their
# folders, their settings); run as root itself, the program runs as root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no usable display; run it from a desktop session, or without one: xvfb-run -a bash scripts/run.sh" >&2
  exit 2
fi

if [ -z "${TAVRIN_RUN_SETUP_DONE:-}" ]; then
  bash scripts/setup.sh
fi
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  if ! runuser -u "$SUDO_USER" -- test -w "$root"; then
    echo "run.sh: $SUDO_USER may not write $root; run it without sudo from a clone of your own" >&2
    exit 1
  fi
  home=$(getent passwd "$SUDO_USER" | cut -d: -f6)
  runtime=/run/user/$(id -u "$SUDO_USER")
  [ -d "$runtime" ] || runtime=
  # sudo left the display's variables as they were; the rest of the environment becomes the user's.
  exec runuser -u "$SUDO_USER" -- env -u SUDO_USER -u SUDO_UID -u SUDO_GID -u SUDO_COMMAND -u XDG_RUNTIME_DIR HOME="$home" \
    USER="$SUDO_USER" LOGNAME="$SUDO_USER" ${runtime:+XDG_RUNTIME_DIR="$runtime"} TAVRIN_RUN_SETUP_DONE=1 \
    bash "$root/scripts/run.sh" "$@"
fi

build=${TAVRIN_RUN_BUILD_DIR:-build/release}
prefix="$root/$build/prefix"
# Configured once: the build itself configures again when a CMakeLists.txt changed, and a start with nothing
# changed should cost little more than the program's own.
cache=$build/CMakeCache.txt
if ! [ -f "$build/build.ninja" ] || ! grep -qxF "CMAKE_INSTALL_PREFIX:PATH=$prefix" "$cache" ||
  ! grep -qx "CMAKE_BUILD_TYPE:STRING=Release" "$cache" || ! grep -qx "TAVRIN_TESTS:BOOL=OFF" "$cache"; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
fi
# What the install copies: the program and the collation extension for SQLite's own tools.
cmake --build "$build" -j "${TAVRIN_JOBS:-$(nproc)}" --target tavrin tavrin_collation
cmake --install "$build" >/dev/null
exec "$prefix/bin/tavrin" "$@"
