#!/usr/bin/env bash
# Builds a preset and shows one progress line instead of the compiler's output, which goes to a
# log; a failed build prints the log's end. Usage: build-progress.sh PRESET JOBS LOG
set -uo pipefail
preset=$1 jobs=$2 log=$3
mkdir -p "$(dirname "$log")"
: >"$log"
tty=0; [[ -t 1 ]] && tty=1
# Ninja's status lines start with [done/total].
cmake --build --preset "$preset" -j "$jobs" 2>&1 | tee "$log" | awk -v tty="$tty" -v preset="$preset" '
  match($0, /^\[[0-9]+\/[0-9]+\]/) {
    split(substr($0, 2, RLENGTH - 2), n, "/")
    pct = int(100 * n[1] / n[2])
    if (tty) { printf "\rBuilding Tavvik (%s): %d/%d steps, %d%%   ", preset, n[1], n[2], pct; fflush() }
    else if (pct >= next_pct) { printf "Building Tavvik (%s): %d/%d steps, %d%%\n", preset, n[1], n[2], pct; fflush(); next_pct = pct - pct % 10 + 10 }
    shown = 1
  }
  END { if (shown && tty) printf "\n" }'
status=${PIPESTATUS[0]}
if [[ $status -ne 0 ]]; then
  echo "The build failed; the end of $log:" >&2
  tail -n 40 "$log" >&2
fi
exit "$status"
