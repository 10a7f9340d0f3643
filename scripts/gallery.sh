#!/usr/bin/env bash
# Renders every theme component in each design system to PNG files.
# Usage: scripts/gallery.sh [OUTPUT_FOLDER]   (default build/gallery)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
out="${1:-$ROOT/build/gallery}"
bash "$ROOT/scripts/setup.sh"
build_variant "$ROOT/build/orvo-local" ORVO local
cmake --build "$ROOT/build/orvo-local" --target mivra_gallery
QT_QPA_PLATFORM=offscreen "$ROOT/build/orvo-local/bin/mivra_gallery" "$out"
