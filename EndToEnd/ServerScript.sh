#!/usr/bin/env bash
# scripts/server.sh as an operator runs it on one machine: vorna-services and
# a dedicated server keeping its players there. A headless player signs up
# at that account service, makes a character and joins the server with a
# join ticket, and the server's log names her once it has redeemed it (her
# game, with no Secret Service, warns that it keeps no session); joins
# without a ticket or with a forged one are turned away in the log's
# players' lines;
# SIGTERM to server.sh stops the server (which saves the player
# to the player service) and then the service, and the record is in the
# service's database.
set -u
build="$1"
services_program="$2"
game="$build/bin/vorna"
source "$(dirname "$0")/../Source/Vorna/Tests/Launch/LaunchTestSupport.sh"
root="$(cd "$(dirname "$0")/.." && pwd)"
export VORNA_TEST_PASSWORD="a password for tests"

saved="$dir/Saved"
seed_navigation "$saved"
log="$dir/server.log"
# The service takes a free port (server.sh says which); the server a UDP port nobody uses, another
# one tried when it is taken (the server then stops at once).
for _ in $(seq 1 5); do
  port=$((20000 + RANDOM % 12000))
  VORNA_BUILD_DIR="$build" VORNA_SAVED_DIR="$saved" "$root/scripts/server.sh" --listen=127.0.0.1:0 \
    "-port=$port" -multihome=127.0.0.1 >"$log" 2>&1 &
  script_pid=$!
  pids+=("$script_pid")
  await 600 grep -q -e "Listening on UDP port $port" -e "Couldn't listen" "$log" || fail "server.sh never had its server listen"
  grep -q "Listening on UDP port $port" "$log" && break
  wait "$script_pid"
done
grep -q "Listening on UDP port $port" "$log" || fail "no free UDP port found"
url=$(grep -oE "The account service answers at http://127\.0\.0\.1:[0-9]+" "$log" | grep -oE "http://.*")
[[ -n "$url" ]] || fail "server.sh did not start its account service"
grep -q "Players sign in with -AccountServiceUrl=$url" "$log" || fail "server.sh did not say where players sign in"

# No Secret Service reaches this client (its session bus is nowhere), so it keeps no session.
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/vorna-bus VORNA_SAVED_DIR="$dir/Saved-ann" "$game" -nullrhi "-AccountServiceUrl=$url" \
  "-VornaAutoplay=\"VornaSignIn ann; wait 60 until signedin; VornaNewCharacter Wren; wait 30 until character; VornaPlayAs Wren 127.0.0.1:$port; wait 60\"" \
  >"$dir/ann.log" 2>&1 &
client=$!
pids+=("$client")
await 600 grep -qE "LogVornaPlayers: .* joined as Wren \(.+, account ann\): level 1, 0 gateways discovered$" "$log" ||
  fail "Wren was not seated on the server with her ticket"
id=$(grep -oE "joined as Wren \([^,]+," "$log" | head -n 1 | sed -E 's/.*\((.*),/\1/')
# Her connection joined under its address alone; once the ticket is redeemed the log names her there.
address=$(grep -E "LogNet: .*127\.0\.0\.1:[0-9]+\)? joined$" "$log" | head -n 1 | grep -oE "127\.0\.0\.1:[0-9]+")
[[ -n "$address" ]] || fail "no join line with the address of Wren's connection"
grep -q "LogVornaPlayers: $address signed in as Wren$" "$log" || fail "the server never named the player at $address"
grep -qE "LogVornaAccounts: Warning: Couldn't keep the session in .*/Saved-ann/Account/session\.json: you'll sign in again next time$" \
  "$dir/ann.log" || fail "Wren's game did not warn that it could not keep her session"
grep -q "LogVornaAccounts: Warning: No Secret Service runs to keep the sign-in token: it lasts for this run only$" "$dir/ann.log" ||
  fail "Wren's game did not say why it could not keep her session"

# Joins the server turns away, as its operator reads them: one without a ticket, one with a ticket
# the service never gave (never written to the log).
for join in "?Name=Zed" "?Name=Zed?Ticket=forged-ticket-7q"; do
  VORNA_SAVED_DIR="$dir/Saved-zed" "$game" "127.0.0.1:$port$join" -nullrhi >>"$dir/zed.log" 2>&1 &
  zed=$!
  pids+=("$zed")
  if [[ $join == *Ticket* ]]; then
    line="LogVornaPlayers: Warning: A joining player's sign-in was refused: That sign-in has run out: choose your character again"
  else
    line="LogVornaPlayers: Warning: A player joined without signing in: turned away"
  fi
  await 300 grep -qxF "$line" "$log" || fail "the server's log lacks the refusal of $join: $line"
  kill -INT "$zed"
  wait "$zed"
done
! grep -qF "forged-ticket-7q" "$log" || fail "the server logged a join ticket"

kill -TERM "$script_pid"
await 200 bash -c "! kill -0 $script_pid 2>/dev/null" || fail "server.sh did not stop"
wait "$script_pid" || fail "server.sh stopped with status $?"
services_log="$saved/Services/vorna-services.log"
grep -q "PUT /players/$id 200" "$services_log" || fail "the server did not save Wren to the player service"
[[ $(grep -nE "PUT /players/$id 200|Stopped$" "$services_log" | tail -n 1) == *Stopped ]] ||
  fail "the service stopped before the server's last save"
kill -INT "$client" 2>/dev/null

PLAYER_SERVICE_TOKEN=checker "$services_program" --listen=127.0.0.1:0 "--database=$saved/Services/vorna-services.db" \
  >"$dir/again.log" 2>&1 &
pids+=("$!")
await 100 grep -q "Listening on" "$dir/again.log" || fail "the service did not start again on server.sh's database"
again=$(grep -oE "http://127.0.0.1:[0-9]+" "$dir/again.log" | head -n 1)
record=$(curl -fsS --max-time 10 -H "Authorization: Bearer checker" "$again/players/$id") ||
  fail "the player service holds no record of Wren"
jq -e '.level == 1 and (.savedAt | length > 0)' <<<"$record" >/dev/null || fail "Wren's record is not the saved one: $record"
