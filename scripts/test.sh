#!/usr/bin/env bash
# Sets up, builds and runs every test through ctest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dir="$ROOT/build/test"

bash "$ROOT/scripts/setup.sh"
# Tests build unoptimised and without debug info: half the compile time, same behaviour.
build_variant "$dir" ORVO local -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0
cd "$dir"
ctest --output-on-failure -j"$(nproc)" "$@"
