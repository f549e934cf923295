#!/usr/bin/env bash
# A newcomer forges at the smithy by Overworld's start on a dedicated server,
# through real processes, as the stations' lines tell them: a headless client
# walks from the start to the workbench and picks a bronze gladius; finishing
# that bar at once makes a first piece (the raw bar). The second bar goes into
# the furnace until it is well past the heat it works from ("best from 700 C,
# burns above 900 C": about 800 C), onto the anvil 2.5 m on, where the forge
# watch strikes its blows while the bar is still hot, back into the furnace when
# it nears the heat it stops working at, three heats in all, and back to the
# bench. The server's lines show each heat and blow: every heat leaves the
# furnace in the working band and reaches the anvil above working heat, most
# blows land hot, the hammered piece is nearer its pattern's thickness than the
# raw bar and grades above Crude.
set -u
game="$1"
source "$(dirname "$0")/../Source/Vorna/Tests/Launch/LaunchTestSupport.sh"
log="$dir/server.log"

start_server server -NoAccounts '-LogCmds="LogVornaForge Verbose"'
# In Overworld the bench, the furnace and the anvil stand 2.5 m apart in a row towards -X, 61 m
# from the first player's start at a yaw of 99.5 degrees.
# Bronze in the charcoal forge: about 800 C after 53 s from cold and 27 s from the 510 C a heat
# ends at; it cools by 3 % of its lead over the room a second, so 30 blows 0.4 s apart (just over
# the blow cooldown) take it from about 755 C at the anvil to about 520 C, still working heat.
to_bench="VornaDo push 99.46 10.3; wait 12"
raw_piece="VornaDo pick 1 1; wait 0.5; VornaDo interact; wait 1"
first_heat="VornaDo pick 1 1; wait 0.5; VornaDo push 180 0.45; wait 1; VornaDo interact; wait 53; VornaDo interact; wait 0.5"
hammer="VornaDo push 180 0.45; wait 1; VornaDo interact; wait 0.3; VornaForgeWatch 30 0.4; wait 12.4; VornaDo interact; wait 0.3"
reheat="VornaDo push 0 0.45; wait 1; VornaDo interact; wait 27; VornaDo interact; wait 0.5"
finish="VornaDo push 0 0.9; wait 1.5; VornaDo interact; wait 1; quit"
autoplay_client Smith "$to_bench; $raw_piece; $first_heat; $hammer; $reheat; $hammer; $reheat; $hammer; $finish"
await 100 joined Smith || fail "the smith did not join"

made() { grep -E "LogVornaForge: Smith made a Bronze gladius: " "$log"; }
pieces() { [[ $(made | wc -l) -ge "$1" ]]; }
await 300 pieces 1 || fail "the smith never reached the workbench"
await 2200 pieces 2 || fail "the hammered bar was never finished at the bench"
await 100 bash -c "! kill -0 $pid_Smith 2>/dev/null" || fail "the smith did not quit"
wait "$pid_Smith" || fail "the smith quit with status $?"
kill -TERM "$server"
wait "$server" || fail "the server stopped with status $?"

heats() { grep -E "LogVornaForge: (Verbose: )?Smith $1 at [0-9]+ C" "$log" | sed -E 's/.* at ([0-9]+) C.*/\1/' | tr '\n' ' '; }
out=($(heats "took the bar out of the furnace"))
on_anvil=($(heats "put the bar on the anvil"))
[[ ${#out[@]} -eq 3 && ${#on_anvil[@]} -eq 3 ]] || fail "expected three heats and three times at the anvil: out ${out[*]}, at the anvil ${on_anvil[*]}"
for heat in "${out[@]}"; do
  ((heat >= 700 && heat <= 900)) || fail "a heat left the furnace at $heat C, outside the working band: ${out[*]}"
done
for heat in "${on_anvil[@]}"; do
  ((heat > 500)) || fail "the bar reached the anvil below working heat, at $heat C: ${on_anvil[*]}"
done
hot=$(grep -cE "LogVornaForge: (Verbose: )?Smith struck the bar at [0-9]+ C: hot" "$log")
cold=$(grep -cE "LogVornaForge: (Verbose: )?Smith struck the bar at [0-9]+ C: cold" "$log")
((hot > 2 * cold && hot >= 40)) || fail "most blows should land hot: $hot hot, $cold cold"

thickness=($(made | sed -E 's/.*thickness off ([0-9.]+).*/\1/'))
awk -v raw="${thickness[0]}" -v hammered="${thickness[1]}" 'BEGIN { exit !(hammered < raw) }' ||
  fail "the forge watch's blows did not thin the bar: $(made)"
grade=$(made | tail -1 | sed -E 's/.*gladius: ([A-Za-z]+),.*/\1/')
[[ "$grade" != Crude ]] || fail "the hot-worked gladius graded Crude: $(made | tail -1)"
echo "out of the furnace at ${out[*]} C, at the anvil at ${on_anvil[*]} C; $hot blows hot, $cold cold; the hammered gladius: $(made | tail -1 | sed -E 's/.*gladius: //')"
