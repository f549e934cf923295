#!/usr/bin/env bash
# The game played as its players and its operator meet it, through real
# processes only: vorna-services (the account and player services) on real
# HTTP, a dedicated server keeping its players in the player service, and two clients
# driven by their autoplay scripts and console commands: one headless, one in
# a small offscreen window whose screenshots are checked.
#  1. Each client signs in (making its account), makes a character and joins
#     the server with a join ticket; the status file counts both players. One
#     player sets their level (the game has no levelling yet).
#  2. An admin's change of a setting reaches every client.
#  3. The two form a party, gather at Stonegate and walk a generated corridor
#     with crumbling paths to Old Mill, firing bolts all the way: one is
#     brought down and the other revives them, a barrier rises ahead and the
#     bolts shoot it down, creatures rise and the bolts kill them; both
#     arrive, both discovered Old Mill on the way, and the player service holds
#     each player's runs over the crumbling paths. Wren's pictures at the
#     gateway and in the corridor show a scene, with the HUD's gather countdown
#     and trip panel in their widget lists.
#  4. SIGTERM: the server saves both players and exits 0; the player service
#     gives back each record with its level and Old Mill in it.
#  5. The server starts again; both sign in, join again and are seated with
#     the progress they made.
# The project is the shipped one, except for a short corridor whose only
# obstacles are crumbling paths (with tiles that hold long enough for both to
# cross even when the fight keeps one behind: a player who falls into the pit
# below, with the walls' drop-out off, can only push against its far step),
# one barrier a bolt breaks, and two creatures a trip (three for a party of
# two) that a bolt kills and whose blows barely hurt, with no waves or
# wall drops. The barrier rises 3 s in, before anyone walks: later, a quick
# walker can be too near the exit for it to stand, and then none rises for a
# whole interval. The server's verbose travel log follows the trip every 2 s
# (each member's place, the creatures, the barrier, the exit's line): where a
# party is stuck, the failure's log shows it.
set -u
game="$1"
services_program="$2"
picture_facts="$3"
source "$(dirname "$0")/../Source/Vorna/Tests/Launch/LaunchTestSupport.sh"
export ADMIN_PASSWORD="staff only" PLAYER_SERVICE_TOKEN="e2e-service-token" VORNA_TEST_PASSWORD="e2e-password"
status="$dir/status.json"
services_log="$dir/services.log"
services_db="$dir/Services/vorna-services.db"

corridor_project -e 's/^(bWaves|bWallTouch|bClouds)=.*/\1=False/' -e 's/^CrumbleDelay(Max|Min)=.*/CrumbleDelay\1=120/' \
  -e 's/^MaxPerTrip=.*/MaxPerTrip=2/' -e 's/,Health=[0-9.]+,Damage=[0-9.]+,/,Health=1,Damage=1,/' \
  -e 's/^BarrierFirstDelay=.*/BarrierFirstDelay=3/' -e 's/^BarrierAhead=.*/BarrierAhead=10/' -e 's/^BarrierHealth=.*/BarrierHealth=1/'

"$services_program" --listen=127.0.0.1:0 "--database=$services_db" >"$services_log" 2>&1 &
services=$!
pids+=("$services")
await 50 grep -q "Listening on http://" "$services_log" || fail "the services never said where they listen"
accounts_url=$(grep -oE "Listening on http://127\.0\.0\.1:[0-9]+" "$services_log" | head -n 1 | sed 's/^Listening on //')
players_url="$accounts_url"
# What the player service keeps of a player, as a server reads it.
player_record() { curl -fsS --max-time 10 -H "Authorization: Bearer $PLAYER_SERVICE_TOKEN" "$players_url/players/$1"; }

seen() { grep -qF -- "$1" "$log"; }
counted() { grep -q "\"players\": $1," "$status" 2>/dev/null; }
serve() {
  log="$dir/$1.log"
  start_server "$1" -PlayerStore=Http "-PlayerServiceUrl=$players_url" "-StatusFile=$status" -StatusFileSeconds=0.2 \
    -LogCmds="LogVornaTravel Verbose, LogVornaCreature Verbose"
}
# account_client <log name> <account> <script> [pictures]: a client with no map (the title screen)
# of its own Saved folder per account, driven by its script; headless, or with "pictures" in a small
# offscreen window drawn in software, whose screenshots the test checks. Its id in $pid_<log name>.
account_client() {
  local look=(-nullrhi) drawn=()
  if [[ "${4:-}" == pictures ]]; then
    look=(-ResX=640 -ResY=360 -NoVSync -MaxFPS=20)
    drawn=(SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS=2)
  fi
  env "${drawn[@]}" VORNA_SAVED_DIR="$dir/Saved-$2" "$game" "${look[@]}" "-AccountServiceUrl=$accounts_url" \
    "-VornaAutoplay=\"$3\"" >"$dir/$1.log" 2>&1 &
  pids+=("$!")
  eval "pid_$1=$!"
}
# Signs in (making the account the first time: a password's hash takes its time, more so on a busy
# machine) and takes the character to the server once the account lists it; the steps after it run
# 2 s after the server's map opened (opening it ends the wait).
join_as() {
  echo "VornaSignIn $1; wait 60 until signedin; ${2:+VornaNewCharacter $3; }wait 30 until character; \
VornaPlayAs $3 127.0.0.1:$port; wait 30"
}
# seated <name> <account> <level> <places discovered>, the last two as patterns.
seated() { grep -qE "LogVornaPlayers: .* joined as $1 \(.+, account $2\): level $3, $4 gateways discovered$" "$log"; }
quit_clients() {
  kill -INT "$@"
  for pid in "$@"; do
    await 200 bash -c "! kill -0 $pid 2>/dev/null" || fail "a client did not quit"
    wait "$pid" || fail "a client quit with status $?"
  done
}

# 1. Accounts, characters, join tickets; the status file.
serve server
# The first Go to waits for the server's navigation, so the stay by Old Mill comes after it.
to_stonegate="VornaAdminLogin staff only; wait 0.5; VornaAdminGoto Stonegate; wait 3; VornaAdminGoto Old Mill; wait 1.5; \
VornaAdminGoto Stonegate; wait 0.5"
# Every half second: back to Stonegate, a push ahead (+X) and a bolt ahead. Before the trip the push
# stays inside the gathering ring; inside the corridor the admin's Go to is refused, so the
# pushes walk the player along it to the far end.
walk() { printf "${1:-}VornaAdminGoto Stonegate; VornaDo push 0 0.6; VornaFire; wait 0.5; %.0s" $(seq 1 110); }
# Each script waits for what its next step needs as its player sees it ("wait N until ...", N the
# longest), not for a guess at how long a busy machine takes: Wren invites once Oska is on the
# server, starts the gather once he is in her party, and takes the gather's pictures once her HUD
# counts it down. Inside the corridor (from 1 s after her game shows the trip) Wren stands by Oska
# holding E for 16 s, well past the 4 s revival, firing ahead at the creatures that come for her
# while she stands (a slow machine's creatures may reach no one who walks); Oska, at Stonegate
# once he has answered the invitation, is brought down 2.5 s after his game shows the trip.
stand_by() { printf "VornaDo interact; VornaFire; wait 0.5; %.0s" $(seq 1 "$1"); }
account_client Ann ann "$(join_as ann new Wren); VornaSetLevel 3; $to_stonegate; wait 60 until company; VornaInviteAll; \
wait 60 until party; VornaUseGateway Stonegate; wait 20 until gather; $(printf "Shot Gateway%s; wait 1; " 1 2 3 4)\
wait 60 until trip; wait 1; $(stand_by 16)Shot Corridor; $(stand_by 16)$(walk)" pictures
account_client Bob bob "$(join_as bob new Oska); $to_stonegate; VornaAdminSet Player.WalkSpeed 7; wait 0.5; \
wait 60 until invited; VornaAcceptInvite; VornaAdminGoto Stonegate; wait 60 until trip; wait 2.5; VornaKillMe; wait 8; $(walk)"
await 150 seated Wren ann 1 0 || fail "step 1: Wren (account ann) was not seated on the server"
await 150 seated Oska bob 1 0 || fail "step 1: Oska (account bob) was not seated on the server"
await 30 counted 2 || fail "step 1: the status file did not count both players: $(cat "$status")"
grep -q "LogVornaAdminLogin: VornaSignIn: made and signed in as ann" "$dir/Ann.log" || fail "step 1: ann's account was not made"
grep -q "LogVornaAdminLogin: VornaNewCharacter Oska: made" "$dir/Bob.log" || fail "step 1: Oska was not made"

# 2. The admin's change, applied by every client.
await 100 seen "LogVornaAdmin: Oska changed Player.WalkSpeed 6 -> 7 (1 settings changed now)" ||
  fail "step 2: the server did not log the admin's change"
for client in Ann Bob; do
  await 50 grep -q "LogVornaAdmin: Copied the server's settings (1 changed there): Player.WalkSpeed = 7" "$dir/$client.log" ||
    fail "step 2: $client's game did not apply the server's change"
done

# 3. A party, a gather, a corridor, bolts and both arrivals.
arrived() { grep -qE "LogVornaTravel: $1 left the trip to Old Mill: arrived " "$log"; }
await 200 seen "LogVornaPlayer: Oska joined the party of Wren (2 in it now)" || fail "step 3: the server never formed the party"
await 200 seen "LogVornaTravel: Trip from Stonegate to Old Mill, lane 0" || fail "step 3: the trip never started"
counted 2 || fail "step 3: the status file did not count both players during the trip: $(cat "$status")"
# Wren stands by for 17 s before she walks, and a busy machine slows her walk: her bound is her
# script's whole walk.
await 750 arrived Wren || fail "step 3: Wren never arrived"
await 100 arrived Oska || fail "step 3: Oska never arrived"
seen "LogVornaTravel: A barrier rose ahead of " || fail "step 3: no barrier rose in the corridor"
seen "LogVornaTravel: A barrier was shot down" || fail "step 3: the barrier was never shot down"
seen "LogVornaTravel: Oska is down: 30 s for a party mate to revive them" || fail "step 3: Oska was never downed"
grep -qE "LogVornaTravel: Verbose: .+ \(.+\) rises for (Wren|Oska), 1 in this trip$" "$log" || fail "step 3: no creature rose in the corridor"
grep -qE "LogVornaCreature: Verbose: .+ \(.+\) killed by (Wren|Oska)$" "$log" || fail "step 3: the party killed no creature"
seen "LogVornaTravel: Wren brought Oska back" || fail "step 3: Wren never revived Oska"
grep -qE "LogVornaTravel: Trip from Stonegate to Old Mill, lane 0, [0-9]+ m, party level [0-9.]+: (Wren, Oska|Oska, Wren)$" "$log" ||
  fail "step 3: the trip did not take both players"
for name in Wren Oska; do
  seen "LogVornaTravel: $name discovered Old Mill" || fail "step 3: $name never discovered Old Mill"
done
# Wren's game drew the gather at the gateway and the corridor, with the HUD saying so: each shot a
# 640x360 picture of many colours, its widget list beside it holding what the HUD wrote.
pictured() {
  local shot="$dir/Saved-ann/Screenshots/$1" facts
  facts=$("$picture_facts" "$shot.png" 2>&1) || fail "step 3: no $1 picture from Wren's game: $facts"
  [[ $facts =~ ^640x360,\ ([0-9]+)\ colours$ ]] && (( BASH_REMATCH[1] > 100 )) ||
    fail "step 3: Wren's $1 picture is no whole scene: $facts"
  grep -qE "\"id\":\"hud\",\"text\":\"$2\"" "$shot.widgets.json" ||
    fail "step 3: the HUD of Wren's $1 picture did not say \"$2\": $(cat "$shot.widgets.json")"
}
# Her pictures start once her HUD counts the gather down; one of those taken each second of it must
# show the countdown.
countdown="Into the pathway to Old Mill in [0-9]+\.\.\. step into the ring at Stonegate"
gateway=Gateway1
for n in 1 2 3 4; do
  grep -qE "\"id\":\"hud\",\"text\":\"$countdown\"" "$dir/Saved-ann/Screenshots/Gateway$n.widgets.json" 2>/dev/null &&
    { gateway="Gateway$n"; break; }
done
pictured "$gateway" "$countdown"
pictured Corridor "PATHWAY to Old Mill"
# Each player's runs over the crumbling paths reached the player service, with their measures
# (runs name the player as a player kept by name would be kept, not by the character's id).
runs=$(sqlite3 "$services_db" "SELECT run FROM obstacle_runs" | jq -s '.')
for name in Wren Oska; do
  jq -e --arg who "$name" 'any(.[]; .playerId == $who and .obstacle == "CrumblingPath" and .cleared and .partySize == 2
    and .zone == "Overworld" and .clearSeconds > 0)' <<<"$runs" >/dev/null ||
    fail "step 3: the player service has no cleared crumbling path of $name: $runs"
done

# 4. SIGTERM with both still on: each record saved to the player service, progress and all.
kill -TERM "$server"
await 100 bash -c "! kill -0 $server 2>/dev/null" || fail "step 4: the server did not stop within its flush limit"
wait "$server" || fail "step 4: the server stopped with status $?"
for name in Wren Oska; do
  id=$(grep -oE "joined as $name \([^,]+," "$log" | head -1 | sed -E 's/.*\((.*),/\1/')
  [[ -n "$id" ]] || fail "step 4: no character id of $name in the server's log"
  kept=$(player_record "$id") || fail "step 4: the player service never kept $name's record"
  level=$([[ $name == Wren ]] && echo 3 || echo 1)
  jq -e --argjson level "$level" '.level == $level and (.discovered | tostring | contains("gw_old_mill")) and (.savedAt | length > 0)' <<<"$kept" >/dev/null ||
    fail "step 4: $name's last record in the player service lacks the progress made: $kept"
done
quit_clients "$pid_Ann" "$pid_Bob"

# 5. The next start: both sign in again, join and find Old Mill in their records.
serve server2
account_client Ann2 ann "$(join_as ann "" Wren)"
account_client Bob2 bob "$(join_as bob "" Oska)"
for seat in "Wren ann 3" "Oska bob 1"; do
  await 150 seated $seat '[1-9][0-9]*' || fail "step 5: ${seat%% *} was not seated again with the level and places of the record"
done
await 30 counted 2 || fail "step 5: the status file did not count both players again: $(cat "$status")"
quit_clients "$pid_Ann2" "$pid_Bob2"
for name in Wren Oska; do
  id=$(grep -oE "joined as $name \([^,]+," "$log" | head -1 | sed -E 's/.*\((.*),/\1/')
  await 50 grep -qE "LogVornaPlayers: $id is leaving \(saving; last known: [1-9][0-9]* gateways, X=[-0-9.]+ Y=[-0-9.]+ Z=[-0-9.]+\)$" "$log" ||
    fail "step 5: $name's leaving did not say what was last known of them"
done
kill -TERM "$server"
wait "$server" || fail "step 5: the server stopped with status $?"
kill -TERM "$services"
wait "$services" || fail "the services stopped with status $?"
grep -q "POST /join-tickets/redeem 200" "$services_log" || fail "no ticket was ever redeemed"
echo "two players signed up, joined, took a setting, travelled to Old Mill past a barrier and through a revival, were saved at SIGTERM and found it all again"
