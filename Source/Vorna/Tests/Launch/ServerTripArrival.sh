#!/usr/bin/env bash
# A dedicated server and two headless clients walk a whole trip: both log in as
# admin, pass by Old Mill (discovering it) and wait at Stonegate; Ann invites
# Bob and, once he is in her party, uses Stonegate; the party gathers and both walk the corridor to its
# far end by the scripted push. The server logs both arrivals at Old Mill, the
# status file counts both players the whole time, each player's runs through
# the corridor's obstacles reach the telemetry file, and each saved record
# knows Old Mill.
#
# The game runs from a project of the test's own: the shipped content and
# settings, except for a short corridor whose only obstacles are crumbling
# paths with tiles that hold long enough to walk across, and no creatures,
# barriers, waves or wall drops in the way.
set -u
game="$1"
source "$(dirname "$0")/LaunchTestSupport.sh"
export ADMIN_PASSWORD="staff only"
status="$dir/status.json"
log="$dir/server.log"

corridor_project -e 's/^(bSpawnCreatures|bBarriers|bWaves|bWallTouch)=.*/\1=False/'

start_server server -NoAccounts "-StatusFile=$status" -StatusFileSeconds=0.2
seen() { grep -qF -- "$1" "$log"; }
arrived() { grep -qE "LogVornaTravel: $1 left the trip to Old Mill: arrived " "$log"; }
both_counted() { grep -q '"players": 2,' "$status" 2>/dev/null; }

# The first Go to waits for the server's navigation, so the stay by Old Mill comes after it.
to_stonegate="VornaAdminLogin staff only; wait 0.5; VornaAdminGoto Stonegate; wait 3; VornaAdminGoto Old Mill; wait 1.5; \
VornaAdminGoto Stonegate; wait 0.5"
# Every half second: back to Stonegate and a push ahead (+X). Before the trip the push stays
# inside the gathering ring; inside the corridor the admin's Go to is refused, so the pushes
# walk the player along it to the far end.
walk() { printf "${1:-}VornaAdminGoto Stonegate; VornaDo push 0 0.6; wait 0.5; %.0s" $(seq 1 110); }
autoplay_client Bob "$to_stonegate; $(walk 'VornaAcceptInvite; ')"
await 100 joined Bob || fail "Bob did not join"
autoplay_client Ann "$to_stonegate; VornaInviteAll; wait 60 until party; VornaUseGateway Stonegate; wait 0.5; $(walk)"
await 100 joined Ann || fail "Ann did not join"

await 200 seen "LogVornaPlayer: Bob joined the party of Ann (2 in it now)" || fail "the server never formed the party"
await 200 seen "LogVornaTravel: Trip from Stonegate to Old Mill, lane 0" || fail "the trip never started"
both_counted || fail "the status file did not count both players during the trip: $(cat "$status")"
await 300 arrived Ann || fail "Ann never arrived"
await 100 arrived Bob || fail "Bob never arrived"
await 20 both_counted || fail "the status file did not count both players after the trip: $(cat "$status")"

kill -INT "$pid_Ann" "$pid_Bob"
stop_all Ann Bob

grep -qE "LogVornaTravel: Trip from Stonegate to Old Mill, lane 0, [0-9]+ m, party level [0-9.]+: (Ann, Bob|Bob, Ann)$" "$log" ||
  fail "the trip did not take both players"
for name in Ann Bob; do
  seen "LogVornaTravel: $name discovered Old Mill" || fail "$name never discovered Old Mill"
  # Arrivals land on the spots before Old Mill's exit point, at (-59600, -25000).
  at=$(grep -oE "LogVornaTravel: $name left the trip to Old Mill: arrived at [0-9]+% of the way, lands as at [0-9]+%, at X=[-0-9.]+ Y=[-0-9.]+" "$log" |
    sed -E 's/.*X=([-0-9.]+) Y=([-0-9.]+)/\1 \2/')
  [[ -n "$at" ]] || fail "$name's arrival was not logged with its landing"
  read -r x y <<<"$at"
  awk -v x="$x" -v y="$y" 'BEGIN { exit !((x + 59600)^2 + (y + 25000)^2 <= 400^2) }' ||
    fail "$name arrived at $x $y, not by Old Mill"
done
grep -qE "LogVornaTravel: (Ann|Bob) left the trip to Old Mill: arrived .*\(0 still inside\)$" "$log" ||
  fail "the last one out did not leave the pathway empty"

# The runs: whole JSON lines, each player's crumbling paths cleared with their measures.
telemetry=("$dir"/Saved/Players/telemetry/obstacle_runs-*.jsonl)
[[ -f "${telemetry[0]}" ]] || fail "no telemetry file under $dir/Saved/Players/telemetry"
jq -e . "${telemetry[0]}" >/dev/null || fail "the telemetry file holds a line that is not JSON: $(cat "${telemetry[0]}")"
seen "LogVornaTelemetry: " || fail "the server did not log the runs it kept"
for name in Ann Bob; do
  cleared=$(jq -s --arg who "$name" '[.[] | select(.playerId == $who and .obstacle == "CrumblingPath" and .cleared
    and .zone == "Overworld" and .partySize == 2 and .tiles >= 1 and .quickestFallSeconds > 0 and .clearSeconds > 0)] | length' \
    "${telemetry[0]}")
  (( cleared >= 1 )) || fail "no cleared crumbling path of $name in the telemetry: $(cat "${telemetry[0]}")"
done
[[ $(jq -s '[.[].tripId] | unique | length' "${telemetry[0]}") -eq 1 ]] || fail "the runs do not share one trip id"

for name in Ann Bob; do
  record=$(grep -l "\"$name\"" "$dir"/Saved/Players/*.json 2>/dev/null | head -1)
  [[ -n "$record" ]] && grep -q "gw_old_mill" "$record" || fail "$name's saved record does not know Old Mill: $(cat "$dir"/Saved/Players/*.json)"
done
echo "a party of two walked its corridor and arrived at Old Mill; the runs reached telemetry; everyone stopped cleanly"
