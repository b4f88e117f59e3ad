#!/bin/sh
# Runs the secret-store tests of the given test program inside a private session bus with an
# unlocked gnome-keyring. Exits 77 (skipped) when the tools are missing.
set -eu
test_program=$1
if ! command -v dbus-run-session >/dev/null 2>&1 || ! command -v gnome-keyring-daemon >/dev/null 2>&1; then
  echo "dbus-run-session or gnome-keyring-daemon missing: secret-store tests skipped"
  exit 77
fi
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime" HOME="$runtime" XDG_DATA_HOME="$runtime/data"
exec dbus-run-session -- sh -c '
  printf "\n" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  SHOTWIRE_TEST_SESSION_BUS="$DBUS_SESSION_BUS_ADDRESS" exec "$0" --gtest_filter="SecretStoreLive*"
' "$test_program"
