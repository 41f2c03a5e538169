#!/usr/bin/env bash
# CPU time, summed over all threads (the game's and the GL driver's), of 3,600 drawn frames of a
# headless bot run at 540x960 in the release build, and its peak memory. On a shared machine CPU
# time is the honest figure; the wall time is printed for reference only.
#   bench/bot-cpu.sh [FRAMES=3600] [BINARY=build/release/tavvik]
set -euo pipefail
frames=${1:-3600}
bin=${2:-build/release/tavvik}
data=$(mktemp -d /tmp/tavvik-cpu-XXXXXX)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
/usr/bin/time -f '%U %S %e %M' -o "$data/time" \
  "$bin" --headless --bot --frames "$frames" --seed 1 --data-dir "$data" --report "$data/report.jsonl"
read -r user sys wall rss < "$data/time"
awk -v u="$user" -v s="$sys" -v w="$wall" -v m="$rss" -v f="$frames" 'BEGIN {
  printf "frames               %d\n", f
  printf "cpu (user + system)  %.2f s  (%.2f ms a frame)\n", u + s, (u + s) * 1000 / f
  printf "wall                 %.2f s\n", w
  printf "peak resident        %d MB\n", m / 1024 }'
tail -n 1 "$data/report.jsonl"
