#!/usr/bin/env bash
# Checks the brand's files as their consumers read them: the desktop entry and
# AppStream metadata of the build (desktop-file-validate, appstreamcli), the
# Windows resources compiled with mingw-w64's windres and the macOS Info.plist
# read with plistutil.
# Usage: check_brand_files.sh <share folder> <source folder> <brand_files tool> [NAME=VALUE fields...]
set -euo pipefail
share="$1" source="$2" tool="$3"
shift 3
fields=("$@")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
field() {
  local f
  for f in "${fields[@]}"; do [ "${f%%=*}" != "$1" ] || echo "${f#*=}"; done
}
version="$(field VERSION)"

# Linux: the files the package installs.
entries=("$share"/applications/*.desktop)
[ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || fail "not one desktop entry in $share/applications"
entry="${entries[0]}"
scheme="$(basename "$entry" .desktop)"
title="$(sed -n 's/^Name=//p' "$entry")"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
grep -qx "MimeType=x-scheme-handler/$scheme;" "$entry" || fail "the entry does not handle $scheme"
grep -qx "Exec=$(field COMMAND) %u" "$entry" || fail "the entry's command does not take the link (%u)"
appstreamcli validate --no-net --explain "$share/metainfo/$scheme.metainfo.xml" \
  || fail "appstreamcli rejects the metadata"
for size in 16 24 32 48 64 128 256; do
  icon="$share/icons/hicolor/${size}x${size}/apps/$scheme.png"
  # PNG header, then the IHDR chunk's width and height (big-endian).
  read -r width height < <(od -An -tu1 -j16 -N8 "$icon" 2>/dev/null \
    | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}') || true
  [ "${width:-}" = "$size" ] && [ "${height:-}" = "$size" ] || fail "$icon is not a ${size} x ${size} PNG"
done
[ -s "$share/icons/hicolor/scalable/apps/$scheme.svg" ] || fail "no scalable icon"

# Windows: the resource script compiles, and what it compiled to holds the icon,
# the version block and the manifest.
"$tool" ico "$work/mivra.ico"
"$tool" fill "$source/packaging/windows/mivra.rc.in" "$work/mivra.rc" "${fields[@]}" \
  "ICON=$work/mivra.ico" "MANIFEST=$source/packaging/windows/mivra.manifest"
windres=x86_64-w64-mingw32-windres
if ! "$windres" --preprocessor=cpp -i "$work/mivra.rc" -O coff -o "$work/mivra.o" \
  || ! "$windres" --preprocessor=cpp -i "$work/mivra.rc" -O res -o "$work/mivra.res" \
  || ! "$windres" -J res -i "$work/mivra.res" -O rc -o "$work/compiled.rc"; then
  fail "windres cannot compile the resource script"
else
  compiled="$work/compiled.rc"
  for expected in "\"FileVersion\", \"$version\"" "\"ProductVersion\", \"$version\"" \
    "\"FileDescription\", \"$title\"" "\"ProductName\", \"$title\"" \
    "\"OriginalFilename\", \"mivra.exe\"" "FILEVERSION $(field VERSION_COMMAS | tr , ' ' | sed 's/ /, /g')"; do
    grep -qF "$expected" "$compiled" || fail "the compiled version block lacks $expected"
  done
  # The icon group 101 with one image per size, and the manifest as resource 1.
  grep -qE '^101 14 /\* RT_GROUP_ICON' "$compiled" || fail "no icon 101 in the compiled resources"
  grep -qF 'Has 7 elements' "$compiled" || fail "the icon does not hold the seven sizes"
  grep -qE '^1 24 /\* RT_MANIFEST' "$compiled" || fail "no manifest in the compiled resources"
fi
python3 - "$source/packaging/windows/mivra.manifest" <<'PY' || fail "the manifest lacks per-monitor DPI awareness v2 or long paths"
import sys, xml.etree.ElementTree as ET
settings = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
root = ET.parse(sys.argv[1]).getroot()
values = {e.tag: (e.text or "").strip() for e in root.iter() if e.tag.startswith(settings)}
assert values.get(settings + "dpiAwareness") == "PerMonitorV2", values
assert values.get(settings + "longPathAware") == "true", values
PY

# macOS: plistutil reads the bundle's Info.plist (into its binary form and
# back), and the sign-in's scheme is a URL scheme of the bundle.
"$tool" fill "$source/packaging/macos/Info.plist.in" "$work/Info.plist" "${fields[@]}"
# plistutil answers 0 even when it cannot read its input: what it wrote counts.
plistutil -i "$work/Info.plist" -o "$work/Info.bplist" -f bin || true
[ -s "$work/Info.bplist" ] && plistutil -i "$work/Info.bplist" -o "$work/Info.xml" -f xml || true
if [ ! -s "$work/Info.xml" ]; then
  fail "plistutil cannot read the Info.plist"
else
  python3 - "$work/Info.xml" "$scheme" "$(field VERSION_NUMBER)" <<'PY' || fail "the Info.plist does not declare $scheme"
import plistlib, sys
with open(sys.argv[1], "rb") as f:
    info = plistlib.load(f)
schemes = [s for t in info["CFBundleURLTypes"] for s in t["CFBundleURLSchemes"]]
assert schemes == [sys.argv[2]], schemes
assert info["CFBundleIdentifier"] == sys.argv[2]
assert info["CFBundleShortVersionString"] == sys.argv[3]
PY
fi

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed." >&2
  exit 1
fi
echo "The desktop entry, metadata, icons, Windows resources and Info.plist pass."
