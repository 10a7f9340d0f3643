# Shared by the run and test commands: configure and build one variant.
# Usage: build_variant <build-dir> <brand> <environment> [extra cmake args...]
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
  cmake --build "$dir" -- -j"$(nproc)"
}
