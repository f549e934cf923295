#!/usr/bin/env bash
# A dedicated server and a headless client whose player rolls, walks ahead by
# the scripted push for two seconds and rolls again: the client's moves reach
# the server, which logs each roll where its own copy of the player is, so the
# two roll lines stand two pushes apart. The client quits at the end.
set -u
game="$1"
source "$(dirname "$0")/LaunchTestSupport.sh"
log="$dir/server.log"
start_server server -NoAccounts

VORNA_SAVED_DIR="$dir/SavedAnn" "$game" "127.0.0.1:$port?Name=Ann" -nullrhi \
  '-VornaAutoplay=VornaDo roll; wait 1; VornaDo push 0 2; wait 2.5; VornaDo roll; wait 1; quit' >"$dir/Ann.log" 2>&1 &
client=$!
pids+=("$client")
rolls() { [[ $(grep -c ": roll at X=" "$log") -ge 2 ]]; }
await 150 rolls || fail "the server did not log two rolls of the player"
await 50 bash -c "! kill -0 $client 2>/dev/null" || fail "the client did not quit"

# X=... Y=... of each roll, in centimetres.
mapfile -t at < <(grep -o ": roll at X=[-0-9.]* Y=[-0-9.]*" "$log" | sed -E 's/.*X=([-0-9.]+) Y=([-0-9.]+)/\1 \2/')
read -r x1 y1 <<<"${at[0]}"
read -r x2 y2 <<<"${at[1]}"
moved=$(awk -v a="$x1" -v b="$y1" -v c="$x2" -v d="$y2" 'BEGIN { printf "%d", sqrt((c-a)^2 + (d-b)^2) }')
# Two seconds at the walking speed (6 m/s) minus the start and stop; any obstacle would cut it short.
(( moved >= 300 )) || fail "the server's copy moved only ${moved} cm between the rolls"
! grep -q "Warning.*move" "$log" || fail "the server warned about the moves"
kill -TERM "$server"
await 50 bash -c "! kill -0 $server 2>/dev/null" || fail "the server did not stop"
echo "the server's copy of the player moved ${moved} cm between its two rolls"
