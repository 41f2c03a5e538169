#!/usr/bin/env bash
# Starts the game in a window, or the headless demo when this machine has no display.
set -euo pipefail
bin=$1; shift
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found: running the headless demo (a bot plays 3 runs offscreen) instead of the window."
  exec "$bin" --headless --bot --runs 3 --report - "$@"
fi
exec "$bin" "$@"
