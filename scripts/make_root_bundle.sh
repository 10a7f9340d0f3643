#!/usr/bin/env bash
# Rebuilds assets/ca/IncludedRootsPEM.pem from the names in assets/ca/roots.txt,
# taking each certificate from Debian's ca-certificates. Run after editing the list.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SOURCE=/usr/share/ca-certificates/mozilla
OUT="$ROOT/assets/ca/IncludedRootsPEM.pem"

tmp="$(mktemp)"
trap 'rm -f "$tmp"' EXIT
while read -r name; do
  case "$name" in ''|'#'*) continue ;; esac
  file="$SOURCE/$name.crt"
  [ -f "$file" ] || { echo "make_root_bundle: $file not found (apt-get install ca-certificates)" >&2; exit 1; }
  {
    echo "# $name"
    openssl x509 -in "$file" -noout -subject -enddate | sed 's/^/# /'
    openssl x509 -in "$file"
    echo
  } >> "$tmp"
done < "$ROOT/assets/ca/roots.txt"
mv "$tmp" "$OUT"
trap - EXIT
echo "make_root_bundle: $(grep -c 'BEGIN CERTIFICATE' "$OUT") roots written to $OUT"
