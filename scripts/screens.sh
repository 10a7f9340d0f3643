#!/usr/bin/env bash
# Renders every page state of the three brands to PNG files, the brand in each name.
# Usage: scripts/screens.sh [OUTPUT_FOLDER] [NAME_FILTER] [LANGUAGE]   (default build/screens, all states, en)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
out="${1:-$ROOT/build/screens}"
bash "$ROOT/scripts/setup.sh"
dir="$ROOT/build/test"
build_variant "$dir" ORVO local "${test_build_args[@]}" >/dev/null
# The test build carries AddressSanitizer: Qt keeps some memory until the process ends.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
QT_QPA_PLATFORM="offscreen:configfile=$ROOT/tests/support/offscreen_screen.json" "$dir/bin/mivra_screens" "$out" "${2:-}" "${3:-en}"
