# Shared by the run and test commands: configure and build one variant.
# Usage: build_variant <build-dir> <brand> <environment> [extra cmake args...]
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

build_variant() {
  local dir="$1" brand="$2" environment="$3"
  shift 3
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMIVRA_BRAND="$brand" -DMIVRA_ENVIRONMENT="$environment" "$@" >/dev/null
  cmake --build "$dir" -- -j"$(nproc)"
}
