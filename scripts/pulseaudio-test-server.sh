#!/usr/bin/env bash
# Starts a private PulseAudio server for the tests, or stops it. Its only sink writes float32le stereo at
# 44100 Hz into a pipe, which a reader copies to DIR/sink.raw, so a test can compare what arrived.
#   start DIR   starts the server and prints the environment of the tests (eval it); prints nothing when the
#               server cannot start (the tests that need it then skip)
#   stop DIR    stops the server and the reader started in DIR
set -uo pipefail
cmd=${1:?start or stop}
dir=${2:?folder}

case "$cmd" in
start)
  command -v pulseaudio >/dev/null || exit 0
  mkdir -p "$dir/run" "$dir/home"
  dir=$(cd "$dir" && pwd)
  chmod 700 "$dir/run" "$dir/home"
  XDG_RUNTIME_DIR="$dir/run" HOME="$dir/home" PULSE_RUNTIME_PATH="$dir/run/pulse" \
    pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes --log-target=file:"$dir/server.log" \
    -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
    -L "module-pipe-sink file=$dir/sink.fifo format=float32le rate=44100 channels=2 sink_name=tavrin_test use_system_clock_for_timing=yes" \
    >/dev/null 2>&1 || exit 0
  for _ in $(seq 1 50); do
    [ -S "$dir/native" ] && [ -p "$dir/sink.fifo" ] && break
    sleep 0.1
  done
  [ -p "$dir/sink.fifo" ] || exit 0
  cat "$dir/sink.fifo" >"$dir/sink.raw" 2>/dev/null &
  echo $! >"$dir/reader.pid"
  echo "export TAVRIN_TEST_PULSE_SERVER=unix:$dir/native TAVRIN_TEST_PULSE_SINK=$dir/sink.raw"
  ;;
stop)
  [ -f "$dir/reader.pid" ] && kill "$(cat "$dir/reader.pid")" 2>/dev/null
  [ -f "$dir/run/pulse/pid" ] && kill "$(cat "$dir/run/pulse/pid")" 2>/dev/null
  rm -f "$dir/reader.pid"
  exit 0
  ;;
esac
