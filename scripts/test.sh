#!/usr/bin/env bash
# Sets up, checks formatting, builds the test tree (sanitizers on: see test_build_args in common.sh)
# and runs every test through ctest. Arguments go to ctest (e.g. -R test_unzipper).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dir="$ROOT/build/test"

bash "$ROOT/scripts/setup.sh"
# Formatting is checked first and reported again at the end; the tests run either way.
formatted=1
bash "$ROOT/scripts/format.sh" --check || formatted=0
build_variant "$dir" ORVO local "${test_build_args[@]}"
cd "$dir"
ctest --output-on-failure -j"$(nproc)" "$@"
if [ $formatted -eq 0 ]; then
  echo "test: the tests pass, but some files are not formatted (see above; fix with scripts/format.sh)." >&2
  exit 1
fi
