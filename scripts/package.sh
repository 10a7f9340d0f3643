#!/usr/bin/env bash
# Builds the Debian package of one build and checks it as the distribution would.
# Usage: scripts/package.sh [BRAND] [ENVIRONMENT] [VALUES FILE]   (default: ORVO local)
# The values file is the customer build's own (see MIVRA_ENV_FILE in the README);
# without it the committed config/<environment>.env is built in.
# Writes build/package/<brand>-<environment>/mivra-<brand>_<version>-1_<arch>.deb.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

brand="${1:-ORVO}"
environment="${2:-local}"
values="${3:-}"
dir="$ROOT/build/package/${brand,,}-$environment"

bash "$ROOT/scripts/setup.sh"
extra=()
if [ -n "$values" ]; then
  [ -f "$values" ] || { echo "package: no values file at $values" >&2; exit 1; }
  extra+=("-DMIVRA_ENV_FILE=$(realpath "$values")")
fi
# The distribution's compiler and linker flags (hardening included); the
# files are stripped in the package, so no debug information is compiled.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g \
  dpkg-buildflags --export=sh)"
# What the package installs (packaging/CMakeLists.txt), nothing else.
MIVRA_BUILD_TARGETS="mivra unzipper storage_device_detection desktop_files" \
  build_variant "$dir" "$brand" "$environment" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release "${extra[@]}"

rm -rf "$dir/cpack" "$dir"/*.deb
(cd "$dir" && cpack -G DEB -B "$dir/cpack" >/dev/null)
mv "$dir"/cpack/*.deb "$dir/"
rm -rf "$dir/cpack"
deb=("$dir"/*.deb)
echo "package: ${deb[0]} ($(du -h "${deb[0]}" | cut -f1))"

# What a distribution checks: the package, its desktop entry and its metadata.
status=0
echo "package: lintian"
lintian --fail-on error,warning --display-info "${deb[0]}" || status=1
share="$dir/packaging/share"
echo "package: desktop-file-validate"
desktop-file-validate "$share"/applications/*.desktop || status=1
echo "package: appstreamcli validate"
appstreamcli validate --no-net --explain "$share"/metainfo/*.metainfo.xml || status=1
if [ $status -ne 0 ]; then
  echo "package: ${deb[0]} does not pass the checks above." >&2
  exit 1
fi
echo "package: ${deb[0]} passes lintian, desktop-file-validate and appstreamcli validate."
