#!/usr/bin/env bash
# Builds the customer build of ORVO against the stand-in backend for the
# end-to-end test (the test build runs this after its own compile, so the
# shared object cache answers almost every file).
# Usage: tests/e2e/build_remote.sh <build-dir> [cmake args...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
dir="$1"
shift
MIVRA_BUILD_TARGETS="mivra unzipper fake_storage_device_detection" \
  build_standin_variant "$dir" ORVO -DBUILD_TESTING=OFF "$@"
