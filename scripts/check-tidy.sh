#!/usr/bin/env bash
# clang-tidy with the project's .clang-tidy over the sources of compile_commands.json (the dev
# build's), in parallel. With file arguments, only those; TIDY_CHANGED=1 takes the files that
# differ from main. Fails when clang-tidy reports a warning.
set -euo pipefail
cd "$(dirname "$0")/.."
db=build/dev
[[ -f $db/compile_commands.json ]] || { echo "check-tidy: no $db/compile_commands.json (cmake --preset dev)" >&2; exit 1; }
if [[ $# -gt 0 ]]; then
  files=("$@")
elif [[ ${TIDY_CHANGED:-0} == 1 ]]; then
  mapfile -t files < <(git diff --name-only --diff-filter=d main -- 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp')
else
  mapfile -t files < <(find src -name '*.cpp' -type f | sort)
fi
[[ ${#files[@]} -eq 0 ]] && { echo "check-tidy: nothing to check"; exit 0; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf '%s\n' "${files[@]}" |
  xargs -P "${JOBS:-$(nproc)}" -n 4 clang-tidy -p "$db" --quiet >"$log" 2>/dev/null || true
if grep -q ': warning:\|: error:' "$log"; then
  grep -A3 ': warning:\|: error:' "$log" >&2
  echo "check-tidy: $(grep -c ': warning:\|: error:' "$log") findings" >&2
  exit 1
fi
echo "check-tidy: ${#files[@]} files clean"
