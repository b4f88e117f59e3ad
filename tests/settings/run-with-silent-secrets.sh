#!/bin/sh
# Runs the silent-secret-service tests of the given test program inside a private session bus,
# where the test itself holds the secret service's name and never answers. Exits 77 (skipped)
# when dbus-run-session is missing.
set -eu
test_program=$1
if ! command -v dbus-run-session >/dev/null 2>&1; then
  echo "dbus-run-session missing: silent secret service tests skipped"
  exit 77
fi
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime" HOME="$runtime"
exec dbus-run-session -- sh -c '
  SHOTWIRE_TEST_SESSION_BUS="$DBUS_SESSION_BUS_ADDRESS" exec "$0" --gtest_filter="SecretStoreSilent*"
' "$test_program"
