#!/usr/bin/env bash
# A returning player's five-second visit to a real server, once with the
# records in JSON files (-NoAccounts) and once in the player service
# (vorna-services on real HTTP): the record is loaded as they join, not at the first
# autosave, and saved as they leave, so it comes back intact (level 7 and the
# place discovered) and newer.
set -u
game="$1"
services_program="$2"
source "$(dirname "$0")/LaunchTestSupport.sh"
export PLAYER_SERVICE_TOKEN="short-visit-token"
old_save="2026-01-01T00:00:00.000Z"
record='{"playerId": "Ann", "level": 7, "discovered": [{"zone": "Overworld", "gateway": "gw_stonegate"}], "zone": "Overworld", "savedAt": "'"$old_save"'"}'

# visit <store name> <server arguments...>: Ann joins, plays 5 s and quits.
visit() {
  local name="$1"; shift
  log="$dir/server-$name.log"
  start_server "server-$name" "$@"
  VORNA_SAVED_DIR="$dir/SavedAnn" "$game" "127.0.0.1:$port?Name=Ann" -nullrhi >"$dir/Ann-$name.log" 2>&1 &
  local client=$!
  pids+=("$client")
  await 150 joined Ann || fail "$name: Ann did not join"
  await 50 grep -q "LogVornaPlayers: Loaded Ann: level 7, 1 gateways discovered" "$log" ||
    fail "$name: Ann's record was not loaded as she joined"
  sleep 5
  kill -INT "$client"
  await 50 grep -qE "LogVornaPlayers: Ann is leaving \(saving; last known: 1 gateways, X=[-0-9.]+ Y=[-0-9.]+ Z=[-0-9.]+\)$" \
    "$log" || fail "$name: Ann was not saved as she left, or the line lacks what was last known of her"
  kill -TERM "$server"
  await 100 bash -c "! kill -0 $server 2>/dev/null" || fail "$name: the server did not stop"
  wait "$server" || fail "$name: the server stopped with status $?"
}

# intact <store name> <record text>: level 7, the place, saved after the old save.
intact() {
  grep -q '"level": 7,' <<<"$2" || fail "$1: the level was lost: $2"
  grep -q '"gateway": "gw_stonegate"' <<<"$2" || fail "$1: the place was lost: $2"
  local saved
  saved=$(sed -n 's/.*"savedAt": "\([^"]*\)".*/\1/p' <<<"$2" | tr -d '\n')
  [[ "$saved" > "$old_save" ]] || fail "$1: the record was not saved again ($saved): $2"
}

mkdir -p "$dir/Saved/Players"
printf '%s' "$record" >"$dir/Saved/Players/Ann.json"
visit files -NoAccounts
intact files "$(cat "$dir/Saved/Players/Ann.json")"

"$services_program" --listen=127.0.0.1:0 "--database=$dir/services.db" >"$dir/services.log" 2>&1 &
pids+=("$!")
await 50 grep -q "Listening on http://" "$dir/services.log" || fail "the services never said where they listen"
players_url=$(grep -oE "Listening on http://127\.0\.0\.1:[0-9]+" "$dir/services.log" | head -n 1 | sed 's/^Listening on //')
curl -sf -X PUT -H "Authorization: Bearer $PLAYER_SERVICE_TOKEN" -H "Content-Type: application/json" \
  --data "$record" "$players_url/players/Ann" >/dev/null || fail "the player service took no record"
rm -rf "$dir/Saved/Players"
visit service -NoAccounts -PlayerStore=Http "-PlayerServiceUrl=$players_url"
intact service "$(curl -sf -H "Authorization: Bearer $PLAYER_SERVICE_TOKEN" "$players_url/players/Ann")"
echo "a five-second visit kept Ann's record in the files and in the player service"
