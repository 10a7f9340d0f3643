#!/usr/bin/env bash
# Sets up, builds and starts one build of the program.
# Usage: scripts/run.sh [BRAND] [ENVIRONMENT]   (default: ORVO local)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

brand="${1:-ORVO}"
environment="${2:-local}"
dir="$ROOT/build/${brand,,}-$environment"

bash "$ROOT/scripts/setup.sh"
build_variant "$dir" "$brand" "$environment" -DBUILD_TESTING=OFF

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting on a virtual X display (Xvfb); the window is not visible here."
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$dir/bin/mivra"
fi
exec "$dir/bin/mivra"
