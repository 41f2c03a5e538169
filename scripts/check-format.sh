#!/usr/bin/env bash
# Fails, naming the files, when a source file under src, tests, bench or tools is not formatted as
# .clang-format says. `make format` formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find src tests bench tools \( -name '*.h' -o -name '*.cpp' \) -type f | sort)
report=$(printf '%s\n' "${files[@]}" | xargs -P 4 -n 50 clang-format --dry-run 2>&1 || true)
mapfile -t bad < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: warning:' <<<"$report" | cut -d: -f1 | sort -u)
if [[ ${#bad[@]} -gt 0 ]]; then
  echo "check-format: not formatted (run make format):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
