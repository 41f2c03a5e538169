#!/usr/bin/env bash
# Peak memory of a long headless bot session of the release build, and whether it stays flat:
# the resident size is sampled every second while the bot plays; the resident size at each tenth
# of the session (each minute of a ten-minute one) and the growth after the first sixth are
# printed beside the peak.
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
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [[ -n "$rss" ]] && samples+=("$rss")
  sleep 1
done
code=0
wait "$pid" || code=$?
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
# The bot plays at a steady pace, so a tenth of the samples is a tenth of the play.
for (( i = 1; i <= 10; i++ )); do
  at=$(( n * i / 10 - 1 ))
  (( at < 0 )) && at=0
  printf 'resident at %3d s     %d MB\n' $(( seconds * i / 10 )) $(( samples[at] / 1024 ))
done
printf 'peak resident        %d MB\n' $(( peak / 1024 ))
printf 'peak of first sixth  %d MB\n' $(( after / 1024 ))
printf 'growth after it      %d MB\n' $(( (peak - after) / 1024 ))
printf 'resident at the end  %d MB\n' $(( last / 1024 ))
tail -n 1 "$data/report.jsonl"
