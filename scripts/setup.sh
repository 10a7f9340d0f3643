#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: a quick no-op when all are present.
# With --asset-tools it also installs what the font and artwork scripts need
# (scripts/make_theme_fonts.py, scripts/make_theme_images.py); with
# --bench-tools what benchmarks/run measures against (nginx as the server).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libqt6svgwidgets6 qt6-l10n-tools
  qcoro-qt6-dev qtkeychain-qt6-dev
  libarchive-dev libyaml-cpp-dev libsodium-dev libblkid-dev
  xvfb xauth x11-apps imagemagick xdg-utils libglib2.0-bin xdotool
  dbus dbus-x11 gnome-keyring libsecret-tools
  fonts-dejavu-core fonts-noto-core fonts-wqy-microhei tzdata
  libcpp-httplib-dev libssl-dev openssl tinyproxy squid
  exfatprogs exfat-fuse fuse3 libfuse3-dev util-linux
  unzip zip p7zip-full libarchive-tools python3 bc curl ccache clang-format
  lintian desktop-file-utils appstream binutils-mingw-w64-x86-64 libplist-utils
)
case "${1:-}" in
  --asset-tools) PACKAGES+=(python3-fontforge python3-shapely fonts-roboto fonts-roboto-unhinted fonts-lato adwaita-icon-theme librsvg2-bin) ;;
  --bench-tools) PACKAGES+=(nginx) ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "setup: missing packages (${missing[*]}) and no root rights to install them." >&2
    echo "setup: run this script as root or install them with your package manager." >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
if ! { $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; }; then
  echo "setup: could not install the packages: ${missing[*]}" >&2
  echo "setup: check the network connection to the Debian mirror and the apt sources, then run again." >&2
  exit 1
fi
echo "setup: done"
