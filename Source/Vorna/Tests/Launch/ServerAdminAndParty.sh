#!/usr/bin/env bash
# A dedicated server and two headless clients driven by their autoplay scripts:
# Ann logs in as admin (after one wrong password) and changes the walking
# speed, which Bob's game copies from the server; Ann invites everyone and Bob
# accepts; the server's log shows the login, the change and the party.
set -u
game="$1"
source "$(dirname "$0")/LaunchTestSupport.sh"
log="$dir/server.log"
export ADMIN_PASSWORD="staff only"

start_server server -NoAccounts

# Bob accepts once his game shows the invitation, then stays until the test lets him go.
autoplay_client Bob "wait 100 until invited; VornaAcceptInvite; wait 100"
await 100 joined Bob || fail "Bob did not join"
autoplay_client Ann "VornaAdminLogin wrong; wait 0.5; VornaAdminLogin staff only; wait 0.5; VornaAdminSet Player.WalkSpeed 9; wait 0.5; VornaInviteAll; wait 1; quit"
await 100 joined Ann || fail "Ann did not join"

party() { grep -q "LogVornaPlayer: Bob joined the party of Ann (2 in it now)" "$dir/server.log"; }
await 200 party || fail "the server never formed the party"
kill -INT "$pid_Bob"
stop_all Ann Bob

grep -qE "LogVornaAdminLogin: Ann \(127\.0\.0\.1\): admin login refused \(.+\)$" "$dir/server.log" ||
  fail "no refused login keyed by Ann's address"
grep -q "LogVornaAdminLogin: Ann (127.0.0.1): admin login accepted ()" "$dir/server.log" || fail "no accepted login"
! grep -q "ADMIN_PASSWORD is not set" "$dir/server.log" || fail "a server with an admin password warned of none"
grep -q "LogVornaAdmin: Ann changed Player.WalkSpeed 6 -> 9 (1 settings changed now)" "$dir/server.log" ||
  fail "the server did not log the change"
grep -q "LogVornaPlayer: Ann invited Bob to a party" "$dir/server.log" || fail "no invitation in the server's log"
grep -q "LogVornaAdminLogin: The server says: Logged in: your changes apply to everyone on this server" \
  "$dir/Ann.log" || fail "Ann was not told she is admin"
grep -q "LogVornaAdmin: Copied the server's settings (1 changed there): Player.WalkSpeed = 9" "$dir/Bob.log" ||
  fail "Bob's game did not copy the server's change"
echo "admin login, a change every client copied, and a party of two"
