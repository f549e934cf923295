#!/usr/bin/env bash
# A dedicated server keeping players in JSON files, autosaving every second,
# with two headless clients on it, killed with SIGKILL at a random moment and
# started again, 20 times. After each kill every record file must parse as a
# whole record (never empty, never torn), no ".part" may stand in for one, and
# each record must be at least as new as the last save the server acknowledged.
# With "term" instead: a server stopped by SIGTERM saves every player on it
# and exits 0.
set -u
game="$1"
mode="${2:-kill}"
source "$(dirname "$0")/LaunchTestSupport.sh"
command -v python3 >/dev/null || fail "python3 is needed to read the record files"

# The shipped project with an autosave every second.
project="$dir/project"
mkdir -p "$project"
cp -r "$PWD/Config" "$project/Config"
ln -s "$PWD/Content" "$project/Content"
sed -i 's/^SaveEverySeconds=.*/SaveEverySeconds=1/' "$project/Config/DefaultGame.ini"
records="$dir/records"
names=(Ann Bob)

# Prints "<savedAt>" of a record file, or fails when it isn't one whole record.
saved_at() {
  python3 - "$1" <<'PY'
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    record = json.load(f)
assert isinstance(record, dict) and isinstance(record.get("savedAt"), str) and record["savedAt"], "no savedAt"
assert isinstance(record.get("level"), int), "no level"
print(record["savedAt"])
PY
}

# The savedAt of the last save of $2 the server log $1 acknowledged, or nothing.
acknowledged() {
  grep -oE "LogVornaPlayers: (Verbose: )?Saved $2 \([0-9T:.Z-]+\)" "$1" | tail -n 1 | sed -E 's/.*\((.*)\)/\1/'
}

join_clients() {
  local round="$1"
  clients=()
  for name in "${names[@]}"; do
    VORNA_SAVED_DIR="$dir/Saved$name" "$game" "127.0.0.1:$port?Name=$name" -nullrhi "-ProjectDir=$project" \
      >"$dir/$name-$round.log" 2>&1 &
    pids+=("$!")
    clients+=("$!")
  done
  joined() { [[ $(grep -c " joined$" "$dir/server$round.log") -eq ${#names[@]} ]]; }
  await 100 joined || fail "round $round: the clients did not both join"
}

check_records() {
  local round="$1"
  for name in "${names[@]}"; do
    local file="$records/$name.json"
    local ack
    ack=$(acknowledged "$dir/server$round.log" "$name")
    [[ -f "$file" ]] || { [[ -z "$ack" ]] && continue; fail "round $round: $name's save was acknowledged, no file"; }
    [[ -s "$file" ]] || fail "round $round: $name's record file is empty"
    local at
    at=$(saved_at "$file" 2>&1) || fail "round $round: $name's record doesn't parse: $at"
    [[ -z "$ack" || ! "$at" < "$ack" ]] || fail "round $round: $name's record ($at) is older than its acknowledged save ($ack)"
  done
  # A leftover .part is never taken for a record: the restarted server reads every record whole.
  ! grep -qE "Couldn't (read|load)" "$dir/server$round.log" || fail "round $round: a record couldn't be read"
  return 0
}

start() {
  start_server "server$1" -NoAccounts "-ProjectDir=$project" "-PlayerStoreDir=$records" -LogCmds="LogVornaPlayers Verbose"
}

if [[ "$mode" == term ]]; then
  start 1
  join_clients 1
  sleep 0.5
  stopped_at=$(date -u +%Y-%m-%dT%H:%M:%S.%3NZ)
  kill -TERM "$server"
  await 60 bash -c "! kill -0 $server 2>/dev/null" || fail "the server did not stop within its flush limit"
  wait "$server" || fail "the server stopped with status $?"
  for name in "${names[@]}"; do
    at=$(saved_at "$records/$name.json" 2>&1) || fail "$name's record doesn't parse: $at"
    [[ ! "$at" < "$stopped_at" ]] || fail "$name was not saved at the stop ($at, stopped $stopped_at)"
  done
  echo "SIGTERM: both players saved at the stop, exit status 0"
  exit 0
fi

for round in $(seq 1 20); do
  start "$round"
  join_clients "$round"
  # Sometimes a client leaves first, so its logout save races the kill too.
  (( RANDOM % 3 == 0 )) && kill -INT "${clients[0]}"
  sleep "$((RANDOM % 13 + 3))e-1"
  kill -9 "$server" "${clients[@]}" 2>/dev/null
  wait "$server" "${clients[@]}" 2>/dev/null
  check_records "$round"
done
acks=$(cat "$dir"/server*.log | grep -cE "LogVornaPlayers: (Verbose: )?Saved ")
(( acks > 0 )) || fail "no save was ever acknowledged"
echo "20 kills: every record whole and at least as new as its last acknowledged save ($acks saves)"
