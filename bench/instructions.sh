#!/usr/bin/env bash
# Instructions (valgrind's callgrind) of a fixed short headless bot run of the release build at
# 540x960: the splash, the load of the game scene and the title's first frames (90 frames take
# about three minutes under valgrind). Counted instructions do not swell when the machine is
# busy, so two builds compare run after run. Prints the total, the count a frame and the
# functions that cost most (inclusive).
#   bench/instructions.sh [FRAMES=90] [BINARY=build/release/tavvik] [TOP=15]
set -euo pipefail
frames=${1:-90}
bin=${2:-build/release/tavvik}
top=${3:-15}
command -v valgrind >/dev/null || { echo "bench/instructions.sh: valgrind is not installed" >&2; exit 1; }
data=$(mktemp -d /tmp/tavvik-instructions-XXXXXX)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
valgrind --tool=callgrind --callgrind-out-file="$data/callgrind.out" \
  "$bin" --headless --bot --frames "$frames" --seed 1 --data-dir "$data" \
  --report "$data/report.jsonl" >"$data/game.log" 2>"$data/valgrind.log" ||
  { tail -n 20 "$data/valgrind.log" >&2; exit 1; }
total=$(awk '/^summary:/ {print $2}' "$data/callgrind.out")
awk -v t="$total" -v f="$frames" 'BEGIN {
  printf "frames               %d\n", f
  printf "instructions         %.1f M\n", t / 1e6
  printf "a frame              %.2f M\n", t / f / 1e6 }'
callgrind_annotate --inclusive=yes --threshold=100 "$data/callgrind.out" 2>/dev/null |
  awk -v top="$top" '/^-+$/ { dashes++; next }
    dashes >= 3 && NF && n < top && !/PROGRAM TOTALS|file:function|below main|libc_start|\?\?\?:0x|^Ir/ {
      sub(/ \[[^]]*\]$/, ""); sub(/\?\?\?:/, ""); print; n++ }'
