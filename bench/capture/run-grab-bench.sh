#!/usr/bin/env bash
# Runs bench_capture under Xvfb at 1920x1080 and 3840x2160 (24-bit), each with its own
# private X server. With SHOTWIRE set to the program, also the whole-process grab against
# scrot (whole_process_grab.py), in the same run.
# Usage: [SHOTWIRE=path/to/shotwire] run-grab-bench.sh path/to/bench_capture [benchmark options]
set -euo pipefail
bench="$1"
shift
echo "== load: $(uptime)"
for size in 1920x1080 3840x2160; do
  echo "== screen ${size}"
  xvfb-run -a -s "-screen 0 ${size}x24 -noreset" \
    env QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled: "$bench" "$@"
done
if [ -n "${SHOTWIRE:-}" ]; then
  echo "== whole process"
  /usr/bin/python3 "$(dirname "$0")/whole_process_grab.py" "$SHOTWIRE"
fi
echo "== load: $(uptime)"
