#!/usr/bin/env bash
# A dedicated server of the test-course map and a headless client driven by its
# autoplay script: the player starts at the first pad and presses E, the server
# loads the movement course over frames and moves the player to its start; the
# client loads the same course from the server's list; E at the course's exit
# (found under the player on the server, so the client followed the move),
# pressed once the client sees its player in the course however long a busy
# machine takes to load it, takes the player back to the pads. Then both stop
# cleanly.
set -u
game="$1"
source "$(dirname "$0")/LaunchTestSupport.sh"
log="$dir/server.log"
server_map=TestCourses start_server server -NoAccounts
seen() { grep -qE -- "$1" "$log"; }

VORNA_SAVED_DIR="$dir/SavedAnn" "$game" "127.0.0.1:$port?Name=Ann" -nullrhi \
  '-VornaAutoplay="wait 1; VornaDo interact; wait 60 until course; wait 0.5; VornaDo interact; wait 3; quit"' >"$dir/Ann.log" 2>&1 &
client=$!
pids+=("$client")

await 150 seen "LogNet: Ann \(127\.0\.0\.1:[0-9]+\) joined$" || fail "Ann did not join"
await 150 seen "LogVornaCourses: Test course 0 \(Movement\) loaded at X=100000" || fail "the server never loaded the course"
await 50 seen "LogVornaCourses: [A-Za-z0-9_]+: to Movement$" || fail "the server never moved Ann into the course"
await 100 grep -qF "LogVornaCourses: Test course 0 (Movement) loaded at X=100000" "$dir/Ann.log" ||
  fail "the client never loaded the course the server listed"
await 100 seen "LogVornaCourses: [A-Za-z0-9_]+: to the pads$" || fail "E at the course's exit did not bring Ann back"

await 100 bash -c "! kill -0 $client 2>/dev/null" || fail "the client did not quit"
wait "$client" || fail "the client quit with status $?"
kill -TERM "$server"
wait "$server" || fail "the server stopped with status $?"
! grep -q "didn't load" "$log" || fail "a course failed to load"
echo "the client went into the movement course and back by its pads; both stopped cleanly"
