#!/usr/bin/env bash
# Sets up, builds and runs every test through ctest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dir="$ROOT/build/test"

bash "$ROOT/scripts/setup.sh"
# Formatting is checked first and reported again at the end; the tests run either way.
formatted=1
bash "$ROOT/scripts/format.sh" --check || formatted=0
# Tests build unoptimised and without debug info (half the compile time, same behaviour),
# with the stricter warnings as errors.
build_variant "$dir" ORVO local -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DMIVRA_STRICT_WARNINGS=ON
cd "$dir"
ctest --output-on-failure -j"$(nproc)" "$@"
if [ $formatted -eq 0 ]; then
  echo "test: the tests pass, but some files are not formatted (see above; fix with scripts/format.sh)." >&2
  exit 1
fi
