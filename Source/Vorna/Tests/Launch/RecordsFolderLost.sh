#!/usr/bin/env bash
# A real server whose records folder stops being writable while Ann (level 7)
# plays: her save as she leaves fails and is held. Once the folder is back the
# held record is saved on the next retry and the server stops with status 0;
# while it stays lost, stopping writes her whole record into the log as an
# error and the exit status (3) says records went unsaved.
set -u
game="$1"
source "$(dirname "$0")/LaunchTestSupport.sh"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)"
project="$dir/project"
mkdir -p "$project/Config"
ln -s "$root/Content" "$project/Content"
cp "$root/Config/DefaultEngine.ini" "$project/Config/"
sed -E 's/^RetrySeconds=.*/RetrySeconds=1/' "$root/Config/DefaultGame.ini" >"$project/Config/DefaultGame.ini"
export VORNA_PROJECT_DIR="$project"
players="$dir/Saved/Players"
old_save="2026-01-01T00:00:00.000Z"

# ann_visits <run>: Ann (level 7) joins, the records folder is swapped for a file, she leaves.
ann_visits() {
  mkdir -p "$players"
  printf '%s' '{"playerId": "Ann", "level": 7, "savedAt": "'"$old_save"'"}' >"$players/Ann.json"
  log="$dir/server-$1.log"
  start_server "server-$1" -NoAccounts
  VORNA_SAVED_DIR="$dir/SavedAnn" "$game" "127.0.0.1:$port?Name=Ann" -nullrhi >"$dir/Ann-$1.log" 2>&1 &
  local client=$!
  pids+=("$client")
  await 150 grep -q "LogVornaPlayers: Loaded Ann: level 7" "$log" || fail "$1: Ann's record was not loaded"
  mv "$players" "$players.away"
  touch "$players"
  kill -INT "$client"
  await 50 grep -q "LogVornaPlayers: Warning: Saving Ann failed (.*): kept, will retry" "$log" ||
    fail "$1: the failed save was not warned about"
}
# stop_server <expected exit status>
stop_server() {
  kill -TERM "$server"
  await 100 bash -c "! kill -0 $server 2>/dev/null" || fail "the server did not stop"
  wait "$server"
  local code=$?
  [[ $code -eq $1 ]] || fail "the server stopped with status $code, not $1"
}

ann_visits restored
rm "$players"
mv "$players.away" "$players"
await 50 bash -c "! grep -q '\"savedAt\": \"$old_save\"' '$players/Ann.json'" || fail "the held record was never saved"
grep -q '"level": 7,' "$players/Ann.json" || fail "the saved record lost her level: $(cat "$players/Ann.json")"
stop_server 0

rm -rf "$players.away"
ann_visits lost
stop_server 3
grep -q 'LogVornaPlayers: Error: The record of Ann couldn'"'"'t be saved before the stop; it was: {"playerId":"Ann","level":7,' \
  "$log" || fail "the unsaved record is not in the log"
echo "a held record was saved once its folder came back, and an unsaved one ended in the log and the exit status"
