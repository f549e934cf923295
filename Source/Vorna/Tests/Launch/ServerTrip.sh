#!/usr/bin/env bash
# A dedicated server and two headless clients driven by their autoplay scripts
# take a trip: both log in as admin, walk by Old Mill (discovering it) and go
# to Stonegate; Ann invites Bob, uses Stonegate, the party gathers and enters
# the pathway to Old Mill together; Ann aborts, which ends the trip for both.
# The server logs each step and its status file counts both players the whole
# time; then everyone stops cleanly.
set -u
game="$1"
source "$(dirname "$0")/LaunchTestSupport.sh"
export ADMIN_PASSWORD="staff only"
status="$dir/status.json"
log="$dir/server.log"

start_server server -NoAccounts "-StatusFile=$status" -StatusFileSeconds=0.2
seen() { grep -qF -- "$1" "$log"; }
both_counted() { grep -q '"players": 2,' "$status" 2>/dev/null; }

# Both stand by the destination long enough to discover it, then at the gateway.
# The first Go to waits for the server's navigation, so the stay by Old Mill comes after it.
to_stonegate="VornaAdminLogin staff only; wait 0.5; VornaAdminGoto Stonegate; wait 3; VornaAdminGoto Old Mill; wait 1.5; \
VornaAdminGoto Stonegate; wait 0.5"
# Bob answers every half second until the test lets him go.
autoplay_client Bob "$to_stonegate; $(printf 'VornaAcceptInvite; wait 0.5; %.0s' $(seq 1 120))"
await 100 joined Bob || fail "Bob did not join"
# Ann uses the gateway once Bob is in her party, and aborts again and again once her game shows the trip:
# the first abort inside the pathway ends it.
autoplay_client Ann "$to_stonegate; VornaInviteAll; wait 60 until party; VornaUseGateway Stonegate; wait 60 until trip; \
$(printf 'VornaAbort; wait 1; %.0s' $(seq 1 40))"
await 100 joined Ann || fail "Ann did not join"

await 200 seen "LogVornaPlayer: Bob joined the party of Ann (2 in it now)" || fail "the server never formed the party"
await 200 seen "LogVornaTravel: Ann started a 5 s gather at Stonegate for Old Mill" || fail "no gather at Stonegate"
await 200 seen "LogVornaTravel: Trip from Stonegate to Old Mill, lane 0" || fail "the trip never started"
both_counted || fail "the status file did not count both players during the trip: $(cat "$status")"
await 300 seen "LogVornaTravel: Bob left the trip to Old Mill: aborted" || fail "the trip did not end for Bob"
seen "LogVornaTravel: Ann left the trip to Old Mill: aborted" || fail "the trip did not end for Ann"
await 20 both_counted || fail "the status file did not count both players after the trip: $(cat "$status")"

kill -INT "$pid_Ann" "$pid_Bob"
stop_all Ann Bob

for name in Ann Bob; do
  seen "LogVornaTravel: $name discovered Old Mill" || fail "$name never discovered Old Mill"
done
grep -qE "LogVornaTravel: Trip from Stonegate to Old Mill, lane 0, [0-9]+ m, party level [0-9.]+: (Ann, Bob|Bob, Ann)$" "$log" ||
  fail "the trip did not take both players"
grep -qE "LogVornaTravel: (Ann|Bob) left the trip to Old Mill: aborted .*\(0 still inside\)$" "$log" ||
  fail "the last one out did not leave the pathway empty"
[[ $(grep -c "LogVornaTravel: Trip from" "$log") -eq 1 ]] || fail "more than one trip started"
echo "a party of two gathered, travelled and left the pathway; everyone stopped cleanly"
