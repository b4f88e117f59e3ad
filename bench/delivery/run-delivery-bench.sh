#!/usr/bin/env bash
# Postfix's smtp-sink on 127.0.0.1 takes: bench_delivery's Send All of twenty queued 1 MB
# messages over one connection, and one curl process uploading the same twenty MIME files over
# one connection, the two taking turns to go first; then the Outbox window's longest
# event-loop pause while it sends one 20 MB message (attachments by path, then kept in the
# database) and one 30 MB message kept in the database.
# The sink counts its sessions, so each Send All figure is checked to have used one connection
# for twenty messages. The medians and the load average close the output.
# Usage: run-delivery-bench.sh path/to/bench_delivery [runs] [sendall|pause|all]
set -euo pipefail
bench="$1"
runs="${2:-5}"
what="${3:-all}"
source "$(dirname "$0")/../smtp-sink.sh"

export QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled:

# A second sink that prints its running counters ("sess=N quit=N mesg=N") to a file.
counted_port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/sbin/smtp-sink "${user_option[@]}" -c "127.0.0.1:$counted_port" 64 >"$work/counters" &
counted_pid=$!
trap 'kill "$counted_pid" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 50); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$counted_port") 2>/dev/null; then break; fi
  sleep 0.1
done
# The connection probe above is a session of its own; counts are taken as differences.

counter() {  # sess or mesg, as last printed
  sleep 0.05
  tr '\r' '\n' <"$work/counters" | grep -o "$1=[0-9]*" | tail -1 | cut -d= -f2 || echo 0
}

checked_one_connection() {  # what, sessions before, messages before
  local sessions=$(($(counter sess) - $2)) messages=$(($(counter mesg) - $3))
  if [ "$sessions" -ne 1 ] || [ "$messages" -ne 20 ]; then
    echo "$1 used $sessions connections for $messages messages, not 1 for 20" >&2
    exit 1
  fi
}

ours_ms=()
curl_ms=()

run_ours() {
  local s0 m0 line
  s0=$(counter sess) m0=$(counter mesg)
  line=$("$bench" sendall "$counted_port" "$work/sendall")
  echo "$line"
  checked_one_connection "Send All" "$s0" "$m0"
  ours_ms+=("$(echo "$line" | awk '{print $(NF-5)}')")
}

run_curl() {
  local s0 m0 start end args=()
  for n in $(seq 20); do
    args+=(--upload-file "$work/sendall/mime-$n.eml" --url "smtp://127.0.0.1:$counted_port")
  done
  s0=$(counter sess) m0=$(counter mesg)
  start=$(date +%s%N)
  curl -sS --mail-from sender@example.com --mail-rcpt sink@example.org "${args[@]}"
  end=$(date +%s%N)
  checked_one_connection "curl" "$s0" "$m0"
  local ms
  ms=$(awk -v w="$(((end - start) / 1000))" 'BEGIN { printf "%.1f", w / 1000 }')
  echo "one curl, 20 uploads     $ms ms (whole process, one connection)"
  curl_ms+=("$ms")
}

median() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

if [ "$what" != pause ]; then
  # The MIME files for curl come from a first Send All that is not counted.
  rm -rf "$work/sendall" && mkdir -p "$work/sendall"
  "$bench" sendall "$counted_port" "$work/sendall" >/dev/null
  for run in $(seq "$runs"); do
    rm -rf "$work/sendall/data" "$work/sendall/temp"
    echo "== run $run"
    if [ $((run % 2)) -eq 1 ]; then run_ours && run_curl; else run_curl && run_ours; fi
  done
  ours=$(median "${ours_ms[@]}")
  theirs=$(median "${curl_ms[@]}")
  awk -v o="$ours" -v c="$theirs" -v n="$runs" \
    'BEGIN { printf "median of %d: Send All %.1f ms, curl %.1f ms, ratio %.2f\n", n, o, c, o / c }'
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
fi

if [ "$what" != sendall ]; then
  for run in $(seq "$runs"); do
    for kind in "" temporary; do
      rm -rf "$work/pause" && mkdir -p "$work/pause"
      echo "== run $run: 20 MB send in the Outbox window ${kind}"
      "$bench" pause "$port" "$work/pause" $kind
    done
    rm -rf "$work/pause" && mkdir -p "$work/pause"
    echo "== run $run: 30 MB send in the Outbox window, attachments in the database"
    "$bench" pause "$port" "$work/pause" temporary 30
  done
fi
