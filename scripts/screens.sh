#!/usr/bin/env bash
# Renders every page state of the three brands to PNG files, the brand in each name.
# Usage: scripts/screens.sh [OUTPUT_FOLDER] [NAME_FILTER] [LANGUAGE] [SCALE]
#          (default build/screens, all states, en, the 1920 x 1080 test screen); SCALE 1, 1.25, 1.5 or 2
#          renders on a 1280 x 800 screen scaled by it (2560 x 1600 at 2), "@SCALE" in each name
#        scripts/screens.sh --all-languages [OUTPUT_FOLDER] [NAME_FILTER]
#          every language into its own subfolder, then one line per language: its code and how many
#          problems its fit report names (each report is kept beside the pictures as fit.txt)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
all=false
if [[ "${1:-}" == "--all-languages" ]]; then
  all=true
  shift
fi
out="${1:-$ROOT/build/screens}"
bash "$ROOT/scripts/setup.sh"
dir="$ROOT/build/test"
build_variant "$dir" ORVO local "${test_build_args[@]}" >/dev/null
# The test build carries AddressSanitizer: Qt keeps some memory until the process ends.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
render() { # folder filter language
  QT_QPA_PLATFORM="offscreen:configfile=$ROOT/tests/support/offscreen_screen.json" "$dir/bin/mivra_screens" "$@"
}
if ! $all; then
  render "$out" "${2:-}" "${3:-en}" ${4:+"$4"}
  exit
fi
languages=()
for file in "$ROOT"/assets/translations/yaml/*.yaml; do
  languages+=("$(basename "$file" .yaml)")
done
render_language() { # language
  mkdir -p "$out/$1"
  rm -f "$out/$1/failed"
  render "$out/$1" "$filter" "$1" >"$out/$1/fit.txt" 2>"$out/$1/log.txt" || touch "$out/$1/failed"
}
export -f render render_language
export ROOT dir out filter="${2:-}"
# Much of a render is waiting (polls, pictures): two languages per processor.
printf '%s\n' "${languages[@]}" | xargs -P "$((2 * $(nproc)))" -I{} bash -c 'render_language {}'
for language in "${languages[@]}"; do
  if [ -f "$out/$language/failed" ]; then
    echo "$language failed (see $out/$language/log.txt)"
  else
    echo "$language $(grep -cE '^  (does not fit|past the window|overlaps):' "$out/$language/fit.txt" || true)"
  fi
done
