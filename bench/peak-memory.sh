#!/usr/bin/env bash
# Peak memory of a long headless bot session of the release build, and whether it stays flat:
# the resident size is sampled every second while the bot plays, and the growth after the first
# minute of play is printed beside the peak.
#   bench/peak-memory.sh [SECONDS_OF_PLAY=600] [BINARY=build/release/tavvik]
set -euo pipefail
seconds=${1:-600}
bin=${2:-build/release/tavvik}
data=$(mktemp -d /tmp/tavvik-memory-XXXXXX)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
"$bin" --headless --bot --seconds "$seconds" --seed 1 --data-dir "$data" \
  --report "$data/report.jsonl" &
pid=$!
samples=()
frames_at_minute=""
rss_at_minute=""
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [[ -n "$rss" ]] && samples+=("$rss")
  sleep 1
done
wait "$pid"
code=$?
peak=0
for s in "${samples[@]}"; do (( s > peak )) && peak=$s; done
n=${#samples[@]}
# The first sixth of the session stands for the first minute of a ten-minute one.
first=$(( n / 6 ))
(( first < 1 )) && first=1
after=0
for s in "${samples[@]:0:$first}"; do (( s > after )) && after=$s; done
last=${samples[$((n - 1))]}
printf 'seconds of play      %s (exit %s, %s samples)\n' "$seconds" "$code" "$n"
printf 'peak resident        %d MB\n' $(( peak / 1024 ))
printf 'peak of first sixth  %d MB\n' $(( after / 1024 ))
printf 'growth after it      %d MB\n' $(( (peak - after) / 1024 ))
printf 'resident at the end  %d MB\n' $(( last / 1024 ))
tail -n 1 "$data/report.jsonl"
