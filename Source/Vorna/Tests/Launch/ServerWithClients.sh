#!/usr/bin/env bash
# A dedicated server on a free UDP port of 127.0.0.1 and two headless clients,
# Ann and Bob: the status file counts 2 players once both have joined, and 0
# again after both quit. The server rewrites the file every 0.2 s here
# (-StatusFileSeconds=), so each count shows within a moment of the change.
set -u
game="$1"
dir=$(mktemp -d)
status="$dir/status.json"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  rm -rf "$dir"
}
trap cleanup EXIT
fail() {
  echo "$1"
  for log in "$dir"/*.log; do echo "== $log"; cat "$log"; done
  exit 1
}
# Waits up to $1 tenths of a second for the command that follows to succeed.
await() {
  local tenths="$1"; shift
  for _ in $(seq 1 "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}
players_are() { grep -q "^{\"players\": $1, " "$status" 2>/dev/null; }
listening() { grep -q -e "Listening on UDP port $port" -e "Couldn't listen" "$dir/server.log"; }

# A port nobody uses: the server says whether it got it; a taken one is tried again with another.
server=""
for _ in $(seq 1 10); do
  port=$((20000 + RANDOM % 40000))
  VORNA_SAVED_DIR="$dir/Saved" "$game" -server -NoAccounts "-port=$port" -multihome=127.0.0.1 \
    "-StatusFile=$status" -StatusFileSeconds=0.2 >"$dir/server.log" 2>&1 &
  server=$!
  pids+=("$server")
  await 50 listening || fail "the server never said whether it listens"
  grep -q "Listening on UDP port $port" "$dir/server.log" && break
  kill -9 "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  server=""
done
[[ -n "$server" ]] || fail "no free port found"
await 50 players_are 0 || fail "no first status line"

for name in Ann Bob; do
  VORNA_SAVED_DIR="$dir/Saved$name" "$game" "127.0.0.1:$port?Name=$name" -nullrhi >"$dir/$name.log" 2>&1 &
  pids+=("$!")
  eval "pid_$name=$!"
done
joined() { [[ $(grep -c " joined$" "$dir/server.log") -eq 2 ]]; }
await 100 joined || fail "the clients did not both join"
await 50 players_are 2 || fail "the status file never counted 2 players: $(cat "$status")"

for name in Ann Bob; do
  eval "kill -INT \$pid_$name"
done
for name in Ann Bob; do
  eval "pid=\$pid_$name"
  await 50 bash -c "! kill -0 $pid 2>/dev/null" || fail "$name did not quit"
  wait "$pid" || fail "$name quit with status $?"
done
left() { [[ $(grep -c " left: The player left.$" "$dir/server.log") -eq 2 ]]; }
await 50 left || fail "the server did not see both players leave"
await 50 players_are 0 || fail "the status file never counted 0 players again: $(cat "$status")"

kill -TERM "$server"
await 50 bash -c "! kill -0 $server 2>/dev/null" || fail "the server did not stop"
wait "$server" || fail "the server stopped with status $?"
grep -q "Vorna started (network version 24)" "$dir/Ann.log" || fail "Ann's start-up line is missing"
echo "status file counted 2 players, then 0, on port $port"
