#!/usr/bin/env bash
# Counts the calls that wait for the disc (and the renames and removals) of one save: a change in place under its
# undo record, the rewrite of the same change, and the play-counter save of an MP3 file as the program makes it.
# Usage: scripts/file-edit-syncs.sh [BUILD-FOLDER]   (default build/release; it needs bench_file_edit, built with
#        -DTAVRIN_BENCH=ON). The files are made in a private folder below the current one (a disc, not /tmp).
set -euo pipefail

build=${1:-build/release}
driver=$build/bench/bench_file_edit
[[ -x $driver ]] || { echo "no $driver: build the target bench_file_edit" >&2; exit 2; }
command -v strace >/dev/null || { echo "strace is missing" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is missing" >&2; exit 2; }

work=$(mktemp -d "$PWD/file-edit-syncs.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
mkdir "$work/undo"
calls=fsync,fdatasync,sync_file_range,rename,renameat,renameat2,unlink,unlinkat

# Prints "NAME: call=count ..." for one run of the driver.
count() {
  local name=$1
  shift
  local log=$work/strace.log
  strace -f -c -o "$log" -e trace=$calls "$driver" "$@" >/dev/null
  printf '%-22s' "$name:"
  awk -v want="$calls" 'BEGIN { n = split(want, w, ","); for (i = 1; i <= n; ++i) c[w[i]] = 0 }
    $NF in c { c[$NF] = $4 }
    END { for (i = 1; i <= n; ++i) if (c[w[i]] > 0 || i <= 3) printf " %s=%d", w[i], c[w[i]]; print "" }' "$log"
}

head -c $((5 << 20)) /dev/urandom >"$work/in-place.bin"
cp "$work/in-place.bin" "$work/rewrite.bin"
ffmpeg -v error -f lavfi -i "sine=d=300" -c:a libmp3lame -b:a 128k -metadata title=Song "$work/song.mp3"
"$driver" --prepare-mp3-counter "$work/song.mp3"

count "in place (5 MB)" --save-once=inplace "$work/in-place.bin" "$work/undo"
count "rewrite (5 MB)" --save-once=rewrite "$work/rewrite.bin" "$work/undo"
count "mp3 play counter" --save-once=mp3-counter "$work/song.mp3" "$work/undo"
