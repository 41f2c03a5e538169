#!/usr/bin/env bash
# How fair the game is, measured by the autopilot (which sees only the view and reacts a person's
# reaction time late): one run for each seed, headless, and the mean run length.
#   bench/autopilot-fairness.sh [BINARY] [FIRST_SEED] [LAST_SEED]
# Defaults: build/release/tavvik, seeds 1 to 50. Runs as many games at once as there are cores.
set -euo pipefail
bin=${1:-build/release/tavvik}
first=${2:-1}
last=${3:-50}
[[ -x "$bin" ]] || { echo "no game binary at $bin (build it with: make bench)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/tavvik-fairness-XXXXXX")
trap 'rm -rf "$work"' EXIT
jobs=${JOBS:-$(nproc)}
if ! seq "$first" "$last" | xargs -P "$jobs" -I{} sh -c \
  'SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$0" --headless --bot --runs 1 --seed {} --data-dir "$1/data-{}" --report "$1/run-{}.jsonl" >"$1/log-{}.txt" 2>&1' \
  "$bin" "$work"; then
  echo "a game failed:" >&2
  for log in "$work"/log-*.txt; do grep -h "^tavvik:" "$log" >&2 || true; done
  exit 1
fi
python3 - "$work" "$first" "$last" <<'PY'
import json, statistics, sys
work, first, last = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
seconds, scores, ends = [], [], {}
for seed in range(first, last + 1):
    with open("%s/run-%d.jsonl" % (work, seed)) as handle:
        run = json.loads(handle.readline())
    seconds.append(run["seconds"]); scores.append(run["score"])
    ends[run["end"]] = ends.get(run["end"], 0) + 1
print("autopilot, seeds %d to %d: mean run %.1f s (median %.1f, shortest %.1f, longest %.1f), "
      "mean score %.1f, ends %s" % (first, last, statistics.mean(seconds), statistics.median(seconds),
                                    min(seconds), max(seconds), statistics.mean(scores),
                                    ", ".join("%s %d" % kv for kv in sorted(ends.items()))))
PY
