#!/usr/bin/env bash
# From the mouse release to the "Comment" editor on screen, as a screen-reader user has it (the
# program exposing its controls on a private session bus with the AT-SPI registry running) and,
# in the same run, without accessibility as the yardstick. Also counts the warnings Qt's
# accessibility prints to stderr. SCREEN_READER may name a script that listens on the bus as a
# screen reader does (pyatspi), started before the editor.
# Usage: [SCREEN_READER=listener.py] run-comment-editor-bench.sh path/to/bench_comment_editor [runs]
set -euo pipefail
bench="$1"
runs="${2:-25}"
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
echo "== load: $(uptime)"
display=$(( 400 + RANDOM % 200 ))
while [ -e "/tmp/.X${display}-lock" ]; do display=$(( display + 1 )); done
Xvfb ":${display}" -noreset -nolisten tcp -screen 0 1920x1080x24 >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdpyinfo -display ":${display}" >/dev/null 2>&1 && break; sleep 0.05; done
export DISPLAY=":${display}" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" HOME="$work"

echo "== without accessibility"
DBUS_SESSION_BUS_ADDRESS=disabled: "$bench" "$runs"

dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/bus" ] && break; sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS="$(head -1 "$work/bus")"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1 && break
  sleep 0.05
done
listener="${SCREEN_READER:-}"
if [ -n "$listener" ]; then
  /usr/bin/python3 "$listener" >"$work/listener" 2>&1 &
  pids+=($!)
  sleep 1
fi
echo "== with the accessibility bus (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, AT-SPI registry)"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$bench" "$runs" 2>"$work/stderr"
echo "warnings from QAccessibleTable: $(grep -c 'QAccessibleTable' "$work/stderr" || true)"
echo "== load: $(uptime)"
