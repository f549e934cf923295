#!/usr/bin/env bash
# A dedicated server and two headless clients driven by their autoplay scripts
# use gateways as players meet them: a use always takes the player to the
# gateway's exit point before the trip is tried. Bob, an admin who has been
# nowhere yet, uses Old Mill from far off: the trip is refused, but he stands
# by Old Mill afterwards and has discovered it. Ann gathers their party at
# Stonegate while Bob stands about 22 m off, outside its gathering ring; Bob
# uses the gateway, is told his party is gathering, is brought into the ring by
# it and goes in with Ann when the countdown ends.
set -u
game="$1"
source "$(dirname "$0")/LaunchTestSupport.sh"
export ADMIN_PASSWORD="staff only"
log="$dir/server.log"

# A longer countdown than the shipped one, so a busy machine's walk ends well inside it.
corridor_project -e 's/^GatherSeconds=.*/GatherSeconds=10/'
start_server server -NoAccounts
seen() { grep -qF -- "$1" "$log"; }
idle() { printf 'wait 1; %.0s' $(seq 1 "$1"); }

# Bob first uses Old Mill from the start; then, in Ann's party, he is put by Stonegate and walks
# 3 s straight out in front of it (+X) before he uses it during her countdown.
autoplay_client Bob "VornaAdminLogin staff only; wait 1; VornaUseGateway Old Mill; wait 2; wait 60 until invited; \
VornaAcceptInvite; wait 1; VornaAdminGoto Stonegate; wait 1; VornaDo push 0 3; wait 4; wait 60 until gather; \
VornaUseGateway Stonegate; wait 60 until trip; $(idle 60)"
await 100 joined Bob || fail "Bob did not join"
# Ann knows Old Mill, stands at Stonegate, invites Bob and starts the gather once he has walked off.
autoplay_client Ann "VornaAdminLogin staff only; wait 0.5; VornaAdminGoto Old Mill; wait 1.5; VornaAdminGoto Stonegate; \
wait 60 until company; VornaInviteAll; wait 60 until party; wait 10; VornaUseGateway Stonegate; wait 60 until trip; $(idle 60)"
await 100 joined Ann || fail "Ann did not join"

# The refused use from afar: Bob is brought to Old Mill all the same and discovers it there.
await 200 seen "LogVornaTravel: Bob used Old Mill from " || fail "Bob's use of Old Mill never reached the server"
refused=$(grep -E "LogVornaTravel: Bob used Old Mill from [0-9]+ m: " "$log" | head -1)
[[ $refused =~ from\ ([0-9]+)\ m:\ This\ gateway\ can\'t\ take\ you\ anywhere\ yet ]] && (( BASH_REMATCH[1] > 100 )) ||
  fail "Bob's use of Old Mill from afar was not refused for want of a destination: $refused"
await 50 seen "LogVornaTravel: Bob discovered Old Mill" || fail "the refused use did not bring Bob to Old Mill to discover it"
grep -A1000 -F "Bob used Old Mill from" "$log" | grep -qF "Bob discovered Old Mill" || fail "Bob discovered Old Mill before he used it"

# The gather: Bob, outside the 12 m ring, uses the gateway, is refused and brought in; both travel.
await 300 seen "LogVornaTravel: Ann started a 10 s gather at Stonegate for Old Mill" || fail "no gather at Stonegate"
await 200 seen "LogVornaTravel: Bob used Stonegate from " || fail "Bob's use of Stonegate never reached the server"
use=$(grep -E "LogVornaTravel: Bob used Stonegate from " "$log" | head -1)
[[ $use =~ from\ ([0-9]+)\ m:\ Your\ party\ is\ gathering\ at\ Stonegate:\ step\ into\ the\ ring\.$ ]] &&
  (( BASH_REMATCH[1] > 15 && BASH_REMATCH[1] < 30 )) || fail "Bob did not use Stonegate from outside the ring during the gather: $use"
await 200 seen "LogVornaTravel: Trip from Stonegate to Old Mill, lane 0" || fail "the trip never started"
grep -qE "LogVornaTravel: Trip from Stonegate to Old Mill, lane 0, [0-9]+ m, party level [0-9.]+: (Ann, Bob|Bob, Ann)$" "$log" ||
  fail "the trip did not take Bob along: $(grep -F 'Trip from' "$log")"

kill -INT "$pid_Ann" "$pid_Bob"
stop_all Ann Bob
echo "a refused use brought the player to the gateway to discover it; a mate 22 m off was brought into the ring and went along"
