#!/usr/bin/env bash
# The autoplay script drives a real headless game: each step is logged and runs
# at its time (the first 2 s after the start of play, then after each wait),
# the game ends with status 0, and a script that opens a map carries on in the
# new map. The autoplay lines never show a scripted admin password, and the
# script's quoted value is taken without a warning about its quotes.
set -u
game="$1"
source "$(dirname "$0")/LaunchTestSupport.sh"

# Each line of the game's output with the seconds it arrived at.
stamped() {
  while IFS= read -r line; do printf '%s %s\n' "$(date +%s.%N)" "$line"; done
}
at() { grep -F -- "$2" "$1" | head -n "${3:-1}" | tail -n 1 | cut -d' ' -f1; }
# gap <log> <from> <to> <at least> <at most>: seconds between two lines lie within the bounds.
gap() {
  local from to
  from=$(at "$1" "$2") to=$(at "$1" "$3")
  [[ -n "$from" && -n "$to" ]] || fail "missing \"$2\" or \"$3\" in $1"
  awk -v a="$from" -v b="$to" -v lo="$4" -v hi="$5" 'BEGIN { d = b - a; exit !(d >= lo && d <= hi) }' ||
    fail "\"$3\" came $(awk -v a="$from" -v b="$to" 'BEGIN { print b - a }') s after \"$2\", not within $4..$5 s"
}

VORNA_SAVED_DIR="$dir/Saved" timeout 60 "$game" Overworld -nullrhi \
  '-VornaAutoplay="wait 1; VornaDo jump; wait 1; VornaFire; wait 1; VornaAdminLogin not-for-logs; quit"' \
  2>&1 | stamped >"$dir/steps.log"
status=${PIPESTATUS[0]}
[[ $status -eq 0 ]] || fail "the scripted game ended with status $status"
log="$dir/steps.log"
gap "$log" "Opened Overworld as Standalone" "LogTemp: VornaAutoplay: VornaDo jump" 2.5 8
gap "$log" "VornaAutoplay: VornaDo jump" "LogTemp: VornaAutoplay: VornaFire" 0.9 4
gap "$log" "VornaAutoplay: VornaFire" "LogTemp: VornaAutoplay: VornaAdminLogin ***" 0.9 4
gap "$log" "VornaAutoplay: VornaAdminLogin" "LogTemp: VornaAutoplay: quit" 0 0.5
grep -q "You're an admin already" "$log" || fail "the standalone player was not its own admin"
! grep -q "VornaAutoplay:.*not-for-logs" "$log" || fail "the scripted password reached the autoplay log"
! grep -q "loses its double quotes" "$log" || fail "the script's quoted value was warned about"

# Opening a map takes the wait with it; the next map's controller runs the rest 2 s after its start.
VORNA_SAVED_DIR="$dir/Saved" timeout 60 "$game" Overworld -nullrhi \
  '-VornaAutoplay="open Overworld; wait 5; VornaGod; quit"' 2>&1 | stamped >"$dir/maps.log"
status=${PIPESTATUS[0]}
[[ $status -eq 0 ]] || fail "the game that changed maps ended with status $status"
[[ $(grep -c "Opened Overworld as Standalone" "$dir/maps.log") -eq 2 ]] || fail "the map did not open again"
first=$(at "$dir/maps.log" "Opened Overworld as Standalone" 2)
god=$(at "$dir/maps.log" "VornaAutoplay: VornaGod")
awk -v a="$first" -v b="$god" 'BEGIN { d = b - a; exit !(d >= 1.5 && d < 4.5) }' ||
  fail "VornaGod ran $(awk -v a="$first" -v b="$god" 'BEGIN { print b - a }') s after the second map opened"
grep -q "LogTemp: VornaAutoplay: quit" "$dir/maps.log" || fail "the last step did not run"
echo "each step ran at its time, across a change of map"
