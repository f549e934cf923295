#!/usr/bin/env bash
# Two real games playing together through their pause menus, each in an offscreen
# window driven by its autoplay script: Ann hosts from her menu; Bob types her
# address into his menu's box and joins; Ann invites him from her party list and
# he accepts from his; each list then shows the other as a party mate; Bob leaves
# the party and his list shows Ann as a plain player again. The lists are read
# from the widget trace saved beside each screenshot.
set -u
game="$1"
source "$(dirname "$0")/LaunchTestSupport.sh"
# Software rendering on two threads each: the pictures are small and the machine is shared.
export SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS=2
log="$dir/Ann.log"

# player <name> <script>: a windowed game of its own Saved folder, named in its preferences.
player() {
  local name="$1" saved="$dir/Saved$1"
  mkdir -p "$saved/Config/Linux"
  printf '[/Script/Vorna.VNPlayerPrefs]\nPlayerName=%s\n' "$name" >"$saved/Config/Linux/GameUserSettings.ini"
  seed_navigation "$saved"
  VORNA_SAVED_DIR="$saved" "$game" Overworld -ResX=1280 -ResY=720 -NoVSync -MaxFPS=30 "-port=$port" \
    -multihome=127.0.0.1 "-VornaAutoplay=\"$2\"" >"$dir/$1.log" 2>&1 &
  pids+=("$!")
  eval "pid_$1=$!"
}
# repeat <count> <steps>: the steps that many times, the n-th with {n} replaced by n.
repeat() {
  for n in $(seq 1 "$1"); do printf '%s; ' "${2//\{n\}/$n}"; done
}
# shows <name> <shot pattern> <text>: a saved widget trace of that player holds exactly that text.
shows() { grep -lF "\"text\":\"$3\"" "$dir"/Saved$1/Screenshots/$2.widgets.json >/dev/null 2>&1; }

# Ann opens her menu and hosts (the hosted map's opening ends the long wait; its controller runs the
# rest 2 s after); once Bob is in her game she opens the menu again and invites whoever is not in her
# party. The scripts wait for what their next step needs, not for a guess at a busy machine's pace.
invites=$(repeat 30 "UIClickLabel Invite; wait 0.5; UIClickLabel Invite; wait 0.5; Shot Ann{n}")
for _ in $(seq 1 5); do
  port=$((20000 + RANDOM % 40000))
  player Ann "UIKey Escape; wait 0.5; UIClickLabel Host: let friends join this game; wait 30; wait 60 until company; \
UIKey Escape; wait 0.5; $invites quit"
  await 300 grep -q -e "Listening on UDP port $port" -e "Couldn't listen" "$log" || fail "Ann's game never said whether it listens"
  grep -q "Listening on UDP port $port" "$log" && break
  kill -9 "$pid_Ann" 2>/dev/null
  wait "$pid_Ann" 2>/dev/null
done
grep -q "Listening on UDP port $port" "$log" || fail "Ann found no free port to host on"

# Bob erases the last address from his menu's box, types Ann's and joins; in her game, once invited, he
# opens the menu and accepts, then leaves the party once he is in it. Each Accept is clicked in the tick of
# a shot: the click only lands where the last frame drew the invitation, and it is answered in a later
# frame, so that shot holds the invitation it answers.
erase="UIKey End; $(repeat 24 "UIKey BackSpace")"
accepts=$(repeat 12 "Shot Bob{n}; UIClickLabel Accept; wait 0.5")
player Bob "UIKey Escape; wait 0.5; UIClick text 1; wait 0.2; $erase wait 2; UIType 127.0.0.1:$port; wait 0.3; UIKey Enter; \
wait 30; wait 60 until invited; UIKey Escape; wait 0.5; $accepts wait 30 until party; UIClickLabel Leave the party; \
$(repeat 6 "wait 1; Shot BobLeft{n}") quit"
# The join itself goes by the engine's default name; the game then names the player from his preferences.
bob_joined() { grep -qE "LogNet: .+ \(127\.0\.0\.1:[0-9]+\) joined$" "$log" && grep -q "New player Bob" "$log"; }
await 300 bob_joined || fail "Bob did not join Ann's game"
await 300 shows Ann 'Ann*' "Bob  (in your party)" || fail "Ann's party list never showed Bob as a party mate"

await 900 bash -c "! kill -0 $pid_Bob 2>/dev/null" || fail "Bob did not quit"
wait "$pid_Bob" || fail "Bob quit with status $?"
kill -INT "$pid_Ann"
await 200 bash -c "! kill -0 $pid_Ann 2>/dev/null" || fail "Ann did not quit"
wait "$pid_Ann" || fail "Ann quit with status $?"

grep -q "LogVornaPlayer: Ann invited Bob to a party" "$log" || fail "no invitation in the host's log"
grep -q "LogVornaPlayer: Bob joined the party of Ann (2 in it now)" "$log" || fail "the host never formed the party"
shows Bob 'Bob*' "Ann invites you to their party" || fail "Bob's menu never showed the invitation"
shows Bob 'Bob*' "Ann  (in your party)" || fail "Bob's party list never showed Ann as a party mate"
# The host's answer to leaving takes a round trip that a loaded machine can stretch: the first picture
# without the party is the one that must show Ann as a plain player Bob can invite.
left=""
for n in $(seq 1 6); do
  [[ -f "$dir/SavedBob/Screenshots/BobLeft$n.widgets.json" ]] || continue
  shows Bob "BobLeft$n" "Ann  (in your party)" || { left="BobLeft$n"; break; }
done
[[ -n "$left" ]] || fail "Bob's list still shows Ann in his party after he left"
shows Bob "$left" "Ann" || fail "after leaving, Bob's list does not show Ann as a plain player"
shows Bob "$left" "Invite" || fail "Bob cannot invite Ann again after leaving"
echo "hosted, joined by address, invited, accepted, both lists show the party, and left it"
