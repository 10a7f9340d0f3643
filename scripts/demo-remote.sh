#!/usr/bin/env bash
# Starts the stand-in backend and the customer ("remote") build against it, so
# the customer build can be tried on one machine: sign in with the test
# account the backend prints, pick a vehicle, a map and a USB stick.
# Usage: scripts/demo-remote.sh [BRAND] [stand-in options...]
#   BRAND: ORVO (default), YEMO or ZIREVAVOZUZ
#   stand-in options, for example: --token-failures 1, --unavailable-vin VIN,
#   --cdn-cut-after BYTES, --cdn-ignore-range, --cdn-without-md5,
#   --log-upload-limit, --country KR (see: <build>/bin/mivra_standin_backend --help)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

brand="${1:-ORVO}"
shift || true
dir="$ROOT/build/${brand,,}-remote-standin"

bash "$ROOT/scripts/setup.sh"
MIVRA_BUILD_TARGETS="mivra mivra_standin_backend unzipper storage_device_detection" \
  build_standin_variant "$dir" "$brand" -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0

values="$ROOT/config/standin.env"
[ "$brand" = ORVO ] || values="$dir/standin.env"
state="$dir/standin"
mkdir -p "$state"
"$dir/bin/mivra_standin_backend" --env "$values" --brand "$brand" \
  --package "$dir/bin/assets/packages/MIVRA_LOCAL_DEMO.zip" --images "$ROOT/assets/images" \
  --root-certificate "$state/root.pem" --journal "$state/journal.jsonl" "$@" >"$state/backend.out" 2>&1 &
backend=$!
trap 'kill "$backend" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM
for _ in $(seq 300); do
  grep -qx ready "$state/backend.out" 2>/dev/null && break
  kill -0 "$backend" 2>/dev/null || { cat "$state/backend.out" >&2; exit 1; }
  sleep 0.1
done
grep -qx ready "$state/backend.out" || { echo "The stand-in backend did not start." >&2; exit 1; }

# The program trusts only its bundled roots: this build also trusts the
# stand-in's test root.
cat "$ROOT/assets/ca/IncludedRootsPEM.pem" "$state/root.pem" >"$dir/bin/assets/ca/IncludedRootsPEM.pem"

grep -vx ready "$state/backend.out"
cat <<NOTE
Root certificate: $state/root.pem (your browser warns about the sign-in page
  until you accept it or import this file; the program trusts it already)
What the backend saw: $state/journal.jsonl
Stop with Ctrl+C or by closing the program.
NOTE

run=("$dir/bin/mivra")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting on a virtual X display (Xvfb); the window is not visible here."
  run=(xvfb-run -a -s "-screen 0 1280x800x24" "${run[@]}")
fi
# In the background, so a signal ends both the program and the backend.
"${run[@]}" &
program=$!
trap 'kill "$program" "$backend" 2>/dev/null || true' EXIT
wait "$program"
