#!/usr/bin/env bash
# A player forges at the smithy by Overworld's start on a dedicated server,
# through real processes: a headless client walks from the start to the
# workbench and picks a bronze gladius; finishing that bar at once makes a
# first piece (the raw bar), then a second bar goes into the furnace, onto the
# anvil where the forge watch strikes its blows, and back to the bench. The
# server logs both pieces, and the hammered one is nearer its pattern's
# thickness than the raw bar.
set -u
game="$1"
source "$(dirname "$0")/../Source/Vorna/Tests/Launch/LaunchTestSupport.sh"
log="$dir/server.log"

start_server server -NoAccounts
# In Overworld the bench, the furnace and the anvil stand 2.5 m apart in a row towards -X, 61 m
# from the first player's start at a yaw of 99.5 degrees.
to_bench="VornaDo push 99.46 10.3; wait 12"
raw_piece="VornaDo pick 1 1; wait 0.5; VornaDo interact; wait 1"
heat="VornaDo pick 1 1; wait 0.5; VornaDo push 180 0.45; wait 1; VornaDo interact; wait 28; VornaDo interact; wait 0.5"
hammer="VornaDo push 180 0.45; wait 1; VornaDo interact; wait 0.5; VornaForgeWatch 60 0.25; wait 16; VornaDo interact; wait 0.5"
finish="VornaDo push 0 0.9; wait 1.5; VornaDo interact; wait 1; quit"
autoplay_client Smith "$to_bench; $raw_piece; $heat; $hammer; $finish"
await 100 joined Smith || fail "the smith did not join"

made() { grep -E "LogVornaForge: Smith made a Bronze gladius: " "$log"; }
pieces() { [[ $(made | wc -l) -ge "$1" ]]; }
await 300 pieces 1 || fail "the smith never reached the workbench"
await 700 pieces 2 || fail "the hammered bar was never finished at the bench"
await 100 bash -c "! kill -0 $pid_Smith 2>/dev/null" || fail "the smith did not quit"
wait "$pid_Smith" || fail "the smith quit with status $?"
kill -TERM "$server"
wait "$server" || fail "the server stopped with status $?"

thickness=($(made | sed -E 's/.*thickness off ([0-9.]+).*/\1/'))
awk -v raw="${thickness[0]}" -v hammered="${thickness[1]}" 'BEGIN { exit !(hammered < raw) }' ||
  fail "the forge watch's blows did not thin the bar: $(made)"
echo "two bronze gladii from the smithy: the raw bar's thickness off ${thickness[0]}, the hammered one's ${thickness[1]}"
