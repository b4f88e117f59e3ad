#!/usr/bin/env bash
# Sends one 20 MB message (ten 2 MB attachments) to Postfix's smtp-sink, first with
# bench_mail (our client, encoding as it sends), then with curl uploading the same MIME bytes
# that bench_mail wrote out, and prints both wall times and bench_mail's memory and event-loop
# figures. smtp-sink comes with the postfix package; postfix itself is never started.
# Usage: run-mail-bench.sh path/to/bench_mail [runs]
set -euo pipefail
bench="$1"
runs="${2:-5}"
sink=/usr/sbin/smtp-sink
work="$(mktemp -d)"
sink_pid=""
cleanup() {
  if [ -n "$sink_pid" ]; then kill "$sink_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
user_option=()
if [ "$(id -u)" -eq 0 ]; then user_option=(-u nobody); fi
"$sink" "${user_option[@]}" "127.0.0.1:$port" 64 &
sink_pid=$!
for _ in $(seq 50); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
  sleep 0.1
done

for run in $(seq "$runs"); do
  echo "== run $run: bench_mail"
  "$bench" "$port" "$work"
  echo "== run $run: curl on the same $(stat -c %s "$work/message.eml") bytes"
  start=$(date +%s%N)
  total=$(curl -sS --url "smtp://127.0.0.1:$port" --mail-from sender@example.com \
    --mail-rcpt sink@example.org --upload-file "$work/message.eml" -w '%{time_total}')
  end=$(date +%s%N)
  awk -v t="$total" -v w="$(( (end - start) / 1000 ))" \
    'BEGIN { printf "curl transfer time       %.1f ms (whole process %.1f ms)\n", t * 1000, w / 1000 }' 
done
