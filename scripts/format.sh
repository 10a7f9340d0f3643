#!/usr/bin/env bash
# Formats the project's C++ files with .clang-format.
#   scripts/format.sh            reformat every file
#   scripts/format.sh FILE...    reformat these files
#   scripts/format.sh --check    change nothing; list the files that differ (exit 1 when any does)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

# The version the style was written for comes first: others break lines a little differently.
FORMAT=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1; then FORMAT="$candidate"; break; fi
done
if [ -z "$FORMAT" ]; then
  echo "format: clang-format is missing; run scripts/setup.sh" >&2
  exit 1
fi

check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi

files=()
if [ $# -gt 0 ]; then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked files and new ones not ignored; build folders are ignored.
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -u)
else
  mapfile -t files < <(find src native tests benchmarks scripts \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
[ ${#files[@]} -gt 0 ] || exit 0

if [ $check -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$FORMAT" -i --style=file
  exit 0
fi

# One process at a time, so its complaints are never interleaved.
if ! report=$(printf '%s\0' "${files[@]}" | xargs -0 "$FORMAT" --dry-run --style=file 2>&1); then
  echo "format: $FORMAT failed:" >&2
  head -20 <<<"$report" >&2
  exit 1
fi
differing=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [ -n "$differing" ]; then
  count=$(wc -l <<<"$differing")
  echo "format: $count file(s) differ from .clang-format:" >&2
  sed 's/^/  /' <<<"$differing" >&2
  if [ "$count" -le 10 ]; then
    echo "format: fix with: scripts/format.sh $(tr '\n' ' ' <<<"$differing")" >&2
  else
    echo "format: fix with: scripts/format.sh" >&2
  fi
  exit 1
fi
