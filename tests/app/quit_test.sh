#!/usr/bin/env bash
# The program on a demo copy ended by SIGTERM while a modal window waits for its user: the
# configuration chooser of an "OPN" request, and the message box of a port held elsewhere at
# start-up. Each time: exit status 0, the debug log whole and naming the signal.
set -euo pipefail
bin="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$tmp"' EXIT
"$root/tools/demo.sh" "$bin" "$tmp/demo" >/dev/null
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" XDG_CONFIG_HOME="$tmp/home/config"
export VORNIX_INSTANCE_NAME="vornix-quit-test-$$" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
port=$((20000 + RANDOM % 20000))
printf "$(printf '\\x%02x\\x%02x' $((port & 255)) $((port >> 8)))" |
  dd of="$tmp/demo/System/impostazioni.set" bs=1 seek=12 conv=notrunc status=none
log="$tmp/demo/bin/DEBUG_Path.txt"
fail() { echo "FAIL: $*"; cat "$tmp/stderr"; [ -f "$log" ] && cat "$log"; exit 1; }

# Runs the program, lets `$1` put a modal window up, sends SIGTERM and checks the end.
quit_under() {
  rm -f "$log"
  "$tmp/demo/bin/vornix" 2>"$tmp/stderr" &
  local pid=$!
  "$1"
  sleep 2
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || fail "$1: exit status $status"
  [ -f "$log" ] || fail "$1: no debug log"
  grep -q '^Val->signal 15' "$log" || fail "$1: the signal is not in the log"
  # The last entry is whole: the log ends with its closing line.
  [ "$(tail -c 15 "$log" | od -An -c | tr -d ' \n')" = '-------------\r\n' ] ||
    fail "$1: the log does not end with a whole entry"
  echo "$1: exit 0, log whole"
}

chooser() {
  for _ in $(seq 1 50); do
    if { exec 3<>/dev/tcp/127.0.0.1/$port; } 2>/dev/null; then
      printf 'OPN\x02%s\x03' "$tmp/demo/Prove/Bench_01.txt" >&3
      exec 3<&-
      return
    fi
    sleep 0.1
  done
  fail "the server did not listen"
}

message_box() {
  # Another program's socket on the port: start-up says so in a message box.
  python3 -c "import socket,time
s=socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('127.0.0.1', $port)); s.listen(1); time.sleep(60)" &
  holder=$!
  sleep 0.5
}

quit_under chooser
quit_under message_box
