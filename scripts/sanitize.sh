#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UBSan (build/sanitize) and runs every one of them.
# Run it before closing an issue; arguments go to ctest (e.g. -R test_async).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dir="$ROOT/build/sanitize"

bash "$ROOT/scripts/setup.sh"
build_variant "$dir" ORVO local -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DMIVRA_SANITIZE="address;undefined"
# Leaks are not counted: Qt and the system libraries keep some memory until the process ends.
# The end-to-end test preloads its driver library into the program, ahead of the sanitizer's runtime.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0:verify_asan_link_order=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$dir"
ctest --output-on-failure -j"$(nproc)" "$@"
