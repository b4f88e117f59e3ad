#!/usr/bin/env bash
# Sends one 20 MB message (ten 2 MB attachments) to Postfix's smtp-sink, first with
# bench_mail (our client, encoding as it sends), then with curl uploading the same MIME bytes
# that bench_mail wrote out, and prints both wall times and bench_mail's memory and event-loop
# figures.
# Usage: run-mail-bench.sh path/to/bench_mail [runs]
set -euo pipefail
bench="$1"
runs="${2:-5}"
source "$(dirname "$0")/../smtp-sink.sh"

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
