#!/usr/bin/env bash
# Runs a command against a real Secret Service: a private gnome-keyring on a
# private session bus, unlocked with a throwaway password.
# Usage: dbus-run-session -- with_keyring.sh <command...>
set -euo pipefail
export HOME="$(mktemp -d)"
trap 'rm -rf "$HOME"' EXIT
eval "$(printf 'test-password' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
"$@"
