#!/usr/bin/env bash
# The README's first command as a new player meets it: scripts/run.sh on a
# fresh Saved folder, in an offscreen window, starts its own account service
# and the game; the title screen is connected and asks for a sign-in; an
# autoplay script makes an account on it by typing, makes a character, plays
# it on its own and quits. run.sh then stops the service, and the account,
# the character and the record the game saved at the end are in the
# service's database under Saved/Services.
set -u
build="$1"
services_program="$2"
picture_facts="$3"
game="$build/bin/vorna"
source "$(dirname "$0")/../Source/Vorna/Tests/Launch/LaunchTestSupport.sh"
root="$(cd "$(dirname "$0")/.." && pwd)"

saved="$dir/Saved"
password="not in any log 7"
# Each step waits for what it needs as the player sees it (the account made, the character listed).
script="wait 1; Shot SignIn1; wait 1; Shot SignIn2; wait 1; Shot SignIn3; UIClick username; wait 0.2; UIType wren; wait 0.2; UIClick password; wait 0.2; \
UIType $password; wait 0.2; UIClick createaccount; wait 60 until signedin; wait 0.5; Shot Characters; UIClick newname; \
wait 0.2; UIType Wren; wait 0.2; UIKey Enter; wait 30 until character; wait 0.5; UIClick playhere; wait 8; Shot World; quit"
VORNA_BUILD_DIR="$build" VORNA_SAVED_DIR="$saved" VORNA_SERVICES_LISTEN=127.0.0.1:0 SDL_VIDEODRIVER=offscreen \
  MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS=2 timeout 150 "$root/scripts/run.sh" -NoVSync -MaxFPS=20 \
  "-VornaAutoplay=\"$script\"" >"$dir/run.log" 2>&1
status=$?
[[ $status -eq 0 ]] || fail "run.sh ended with status $status"

# The service took a free port (a player's run.sh takes 7780); run.sh says which.
url=$(grep -oE "The account service answers at http://127\.0\.0\.1:[0-9]+" "$dir/run.log" | grep -oE "http://.*")
[[ -n "$url" ]] || fail "run.sh did not say where its account service answers"
shots="$saved/Screenshots"
has_text() { grep -qF "\"text\":\"$2\"" "$shots/$1.widgets.json" 2>/dev/null; }
# The title screen checks the service first (a moment on a busy machine): one of its pictures a
# second apart shows the sign-in form, and none a failure to connect.
signin=""
for n in 1 2 3; do
  ! has_text "SignIn$n" "Couldn't connect to Dervan's server." || fail "the title screen could not connect"
  [[ -z "$signin" ]] && has_text "SignIn$n" "Create account" && signin="SignIn$n"
done
[[ -n "$signin" ]] || fail "the title screen never asked for a sign-in: $(cat "$shots/SignIn3.widgets.json")"
facts=$("$picture_facts" "$shots/$signin.png" 2>&1) || fail "no picture of the title screen: $facts"
[[ $facts =~ ^1280x720, ]] || fail "the title screen's picture is not the window's: $facts"
has_text "$signin" "Account server: $url" || fail "the title screen does not name run.sh's account service"
has_text "$signin" "Sign in" || fail "the title screen does not ask for a sign-in"
has_text Characters "Signed in as wren" || fail "the account was not made: $(cat "$shots/Characters.widgets.json")"
grep -q "LogVornaAccounts: Playing Wren on our own" "$dir/run.log" || fail "Wren was not played on her own"
grep -q "Opened Overworld as Standalone" "$dir/run.log" || fail "the world never opened"
grep -qF "$password" "$saved/Services/vorna-services.log" && fail "the service's log holds the password"

# run.sh stopped its service once the game had saved Wren and quit.
! curl -fsS --max-time 2 "$url/health" >/dev/null 2>&1 || fail "the account service still answers after run.sh ended"
grep -q "Stopped$" "$saved/Services/vorna-services.log" || fail "the account service did not stop cleanly"
"$services_program" --listen=127.0.0.1:0 "--database=$saved/Services/vorna-services.db" >"$dir/again.log" 2>&1 &
pids+=("$!")
await 100 grep -q "Listening on" "$dir/again.log" || fail "the service did not start again on the database run.sh left"
again=$(grep -oE "http://127.0.0.1:[0-9]+" "$dir/again.log" | head -n 1)
session=$(curl -fsS --max-time 10 -X POST "$again/sessions" -H "Content-Type: application/json" \
  -d "{\"username\":\"wren\",\"password\":\"$password\"}") || fail "wren could not sign in again"
jq -e '.characters | length == 1 and .[0].name == "Wren" and .[0].level == 1 and (.[0].lastPlayed | length > 0)' \
  <<<"$session" >/dev/null || fail "Saved/Services does not hold Wren as played: $session"
