#!/usr/bin/env bash
# Runs a dedicated server with -StatusFile=, expects the status line at once
# (players 0, the configured 16 seats, the current Unix seconds, no line end)
# and again after each short period (-StatusFileSeconds=), then sends SIGTERM
# and expects a clean exit with the game mode's end of play; it loads no materials.
set -u
game="$1"
source "$(dirname "$0")/LaunchTestSupport.sh"
status="$dir/status.json"
log="$dir/server.log"
# A port of its own: a server that can't listen stops, and other tests may run servers too.
start_server server "-StatusFile=$status" -StatusFileSeconds=0.2
pid=$server
await 100 test -f "$status"
[[ -f "$status" ]] || fail "no status file"
now=$(date +%s)
line=$(cat "$status")
[[ "$line" =~ ^\{\"players\":\ 0,\ \"max\":\ 16,\ \"updated\":\ ([0-9]+)\}$ ]] || fail "status line: $line"
updated="${BASH_REMATCH[1]}"
(( updated <= now && updated >= now - 10 )) || fail "updated $updated is not now ($now)"
[[ $(tail -c 1 "$status" | od -An -c | tr -d ' ') == "}" ]] || fail "the status line has a line end"
[[ ! -e "$status.part" ]] || fail "a .part file was left"
rm -f "$status"
for _ in $(seq 1 20); do
  [[ -f "$status" ]] && break
  sleep 0.1
done
[[ -f "$status" ]] || fail "the status file was not written again within 2 s"
kill -s TERM "$pid"
await 50 bash -c "! kill -0 $pid 2>/dev/null"
kill -0 "$pid" 2>/dev/null && fail "still running after TERM"
wait "$pid"
code=$?
cat "$log"
[[ $code -eq 0 ]] || { echo "exit status $code"; exit 1; }
grep -q "Opened Overworld as DedicatedServer" "$log" && grep -q "Exit requested: signal" "$log" &&
  grep -q "End of play in Overworld (0 players)" "$log" && grep -q "Shutting down after" "$log" &&
  ! grep -q "materials of the content loaded" "$log"  # a server draws nothing, so it loads no material
