# Shared by the run and test commands: configure and build one variant.
# Usage: build_variant <build-dir> <brand> <environment> [extra cmake args...]
# MIVRA_BUILD_TARGETS (blank-separated) builds only those targets.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

build_variant() {
  local dir="$1" brand="$2" environment="$3"
  shift 3
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    # Checkouts of the same tree share cached objects; precompiled headers need the sloppiness.
    export CCACHE_BASEDIR="$ROOT" CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DMIVRA_BRAND="$brand" -DMIVRA_ENVIRONMENT="$environment" "$@" >/dev/null
  local targets=()
  if [ -n "${MIVRA_BUILD_TARGETS:-}" ]; then
    read -r -a targets <<<"$MIVRA_BUILD_TARGETS"
    targets=(--target "${targets[@]}")
  fi
  cmake --build "$dir" "${targets[@]}" -- -j"$(nproc)"
}

# The customer build against the stand-in backend (config/standin.env; for
# another brand a copy whose redirect address carries that brand's scheme).
# Usage: build_standin_variant <build-dir> <brand> [extra cmake args...]
build_standin_variant() {
  local dir="$1" brand="$2"
  shift 2
  local values="$ROOT/config/standin.env"
  if [ "$brand" != ORVO ]; then
    mkdir -p "$dir"
    sed "s#^redirectURI=.*#redirectURI=com.${brand,,}.mivra://callback#" "$values" >"$dir/standin.env.new"
    # Rewritten only when it changes, so a rebuild stays a no-op.
    if cmp -s "$dir/standin.env.new" "$dir/standin.env"; then rm "$dir/standin.env.new"; else mv "$dir/standin.env.new" "$dir/standin.env"; fi
    values="$dir/standin.env"
  fi
  build_variant "$dir" "$brand" remote -DMIVRA_ENV_FILE="$values" "$@"
}

# The test build (scripts/test.sh and scripts/screens.sh share build/test): unoptimised and without
# debug info (half the compile time, same behaviour), the stricter warnings as errors, and built with
# AddressSanitizer and UBSan unless MIVRA_SANITIZE names others (empty: none).
test_build_args=(-DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DMIVRA_STRICT_WARNINGS=ON
  "-DMIVRA_SANITIZE=${MIVRA_SANITIZE-address;undefined}")
