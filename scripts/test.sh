#!/usr/bin/env bash
# Sets up, builds and runs every test through ctest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dir="$ROOT/build/test"

bash "$ROOT/scripts/setup.sh"
build_variant "$dir" ORVO local -DBUILD_TESTING=ON
cd "$dir"
ctest --output-on-failure -j"$(nproc)" "$@"
