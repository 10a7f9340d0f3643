#!/usr/bin/env bash
# Renders every page state of the three brands to PNG files, the brand in each name.
# Usage: scripts/screens.sh [OUTPUT_FOLDER] [NAME_FILTER] [LANGUAGE]   (default build/screens, all states, en)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
out="${1:-$ROOT/build/screens}"
bash "$ROOT/scripts/setup.sh"
dir="$ROOT/build/test"
build_variant "$dir" ORVO local -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 >/dev/null
QT_QPA_PLATFORM="offscreen:configfile=$ROOT/tests/support/offscreen_screen.json" "$dir/bin/mivra_screens" "$out" "${2:-}" "${3:-en}"
