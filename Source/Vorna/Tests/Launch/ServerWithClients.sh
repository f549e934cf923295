#!/usr/bin/env bash
# A dedicated server on a free UDP port of 127.0.0.1 and two headless clients,
# Ann and Bob: the status file counts 2 players once both have joined, and 0
# again after both quit. The server rewrites the file every 0.2 s here
# (-StatusFileSeconds=), so each count shows within a moment of the change.
# The join and leave lines name each player (never the ticket Ann brings),
# and both short visits are saved as they leave. Started without
# ADMIN_PASSWORD, the server warns that no one can be its admin.
set -u
game="$1"
source "$(dirname "$0")/LaunchTestSupport.sh"
status="$dir/status.json"
unset ADMIN_PASSWORD
players_are() { grep -q "^{\"players\": $1, " "$status" 2>/dev/null; }

start_server server -NoAccounts "-StatusFile=$status" -StatusFileSeconds=0.2
await 50 players_are 0 || fail "no first status line"

for name in Ann Bob; do
  VORNA_SAVED_DIR="$dir/Saved$name" "$game" "127.0.0.1:$port?Name=$name?Ticket=secret-of-$name" -nullrhi \
    >"$dir/$name.log" 2>&1 &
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
for name in Ann Bob; do
  grep -qE "LogNet: $name \(127\.0\.0\.1:[0-9]+\) joined$" "$dir/server.log" || fail "no join line naming $name"
  grep -qE "LogNet: $name \(127\.0\.0\.1:[0-9]+\) left: The player left\.$" "$dir/server.log" ||
    fail "no leave line naming $name"
  grep -qE "LogVornaPlayers: $name is leaving \(saving; last known: 0 gateways, X=[-0-9.]+ Y=[-0-9.]+ Z=[-0-9.]+\)$" \
    "$dir/server.log" || fail "$name was not saved on leaving, or the line lacks what was last known of them"
  [[ -f "$dir/Saved/Players/$name.json" ]] || fail "no record file for $name"
done
! grep -q "secret-of-" "$dir/server.log" || fail "the server logged a join ticket"
grep -q "LogVornaAdminLogin: Warning: ADMIN_PASSWORD is not set: no one can log in as this server's admin" "$dir/server.log" ||
  fail "a server without an admin password did not say so"
! grep -q "never tracked" "$dir/server.log" || fail "a short visit was warned about"
echo "status file counted 2 players, then 0, on port $port"
