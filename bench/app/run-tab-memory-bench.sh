#!/usr/bin/env bash
# Runs bench_tab_memory on a private 3840x2160 Xvfb.
# Usage: run-tab-memory-bench.sh path/to/bench_tab_memory [benchmark options]
set -euo pipefail
bench="$1"
shift
xvfb-run -a -s "-screen 0 3840x2160x24 -noreset" \
  env QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled: "$bench" "$@"
