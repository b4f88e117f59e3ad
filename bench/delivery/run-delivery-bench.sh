#!/usr/bin/env bash
# Postfix's smtp-sink on 127.0.0.1 takes: bench_delivery's Send All of twenty queued 1 MB
# messages over one connection, then twenty curl uploads of the same MIME bytes (one process
# and one connection each, as a script would send them), then the Outbox window's longest
# event-loop pause while it sends one 20 MB message (attachments by path, then kept in the
# database) and one 30 MB message kept in the database.
# Usage: run-delivery-bench.sh path/to/bench_delivery [runs]
set -euo pipefail
bench="$1"
runs="${2:-3}"
source "$(dirname "$0")/../smtp-sink.sh"

export QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled:
for run in $(seq "$runs"); do
  rm -rf "$work/sendall" && mkdir -p "$work/sendall"
  echo "== run $run: Send All"
  "$bench" sendall "$port" "$work/sendall"
  start=$(date +%s%N)
  for n in $(seq 20); do
    curl -sS --url "smtp://127.0.0.1:$port" --mail-from sender@example.com \
      --mail-rcpt sink@example.org --upload-file "$work/sendall/mime-$n.eml"
  done
  end=$(date +%s%N)
  awk -v w="$(( (end - start) / 1000 ))" \
    'BEGIN { printf "20 curl uploads          %.1f ms (%.1f ms per message)\n", w / 1000, w / 20000 }'
  for kind in "" temporary; do
    rm -rf "$work/pause" && mkdir -p "$work/pause"
    echo "== run $run: 20 MB send in the Outbox window ${kind}"
    "$bench" pause "$port" "$work/pause" $kind
  done
  rm -rf "$work/pause" && mkdir -p "$work/pause"
  echo "== run $run: 30 MB send in the Outbox window, attachments in the database"
  "$bench" pause "$port" "$work/pause" temporary 30
done
