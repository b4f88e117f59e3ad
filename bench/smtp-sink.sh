# Sourced by the mail benchmarks: starts Postfix's smtp-sink on a free port of 127.0.0.1 and
# waits until it accepts. Sets `port` and a scratch folder `work`; both go when the script
# exits. smtp-sink comes with the postfix package; postfix itself is never started.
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
/usr/sbin/smtp-sink "${user_option[@]}" "127.0.0.1:$port" 64 &
sink_pid=$!
for _ in $(seq 50); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
  sleep 0.1
done
