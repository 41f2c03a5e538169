#!/usr/bin/env bash
# Starts the game in a window, or the headless demo when this machine has no display.
set -euo pipefail
bin=$1; shift
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$bin" "$@"
fi

# The demo plays in a folder of its own: the player's own save is never touched.
here=$(cd "$(dirname "$0")/.." && pwd)
demo=$(mktemp -d "${TMPDIR:-/tmp}/tavvik-demo-XXXXXX")
echo "No display found: running the headless demo instead of the window (data folder $demo)."

# One scripted run, photographed at the title, in flight and at its result.
cat >"$demo/demo-script.txt" <<SCRIPT
1.4 screenshot $demo/1-title.png
1.6 tap 540 1250
2.1 tap 540 1250
2.8 tap 540 1250
3.4 tap 540 1250
4.0 tap 540 1250
4.5 screenshot $demo/2-mid-run.png
4.6 tap 540 1250
5.2 tap 540 1250
12.5 screenshot $demo/3-game-over.png
13.0 quit
SCRIPT
"$bin" --headless --seed 1 --data-dir "$demo/script-data" --script "$demo/demo-script.txt" >/dev/null
pictures=("$demo/1-title.png" "$demo/2-mid-run.png" "$demo/3-game-over.png")
if python3 "$here/tools/art/contact_sheet.py" "$demo/contact-sheet.png" "${pictures[@]}" --width 1700 \
     --background "#20263a" 2>/dev/null; then
  pictures+=("$demo/contact-sheet.png")
fi
echo "Screenshots:"
for p in "${pictures[@]}"; do [[ -f "$p" ]] && echo "  $p"; done

if [[ $# -gt 0 ]]; then
  # ARGS given: they say what to play.
  exec "$bin" --headless --data-dir "$demo/bot-data" "$@"
fi
echo "Now the autopilot plays 3 runs offscreen; one line per run:"
exec "$bin" --headless --bot --runs 3 --report - --data-dir "$demo/bot-data"
