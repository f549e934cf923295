#!/usr/bin/env bash
# Runs before the tests of real servers: a dedicated server builds Overworld's navigation on its own
# (no query needed) and logs it; the mesh is kept for the servers those tests start.
set -u
game="$1"
source "$(dirname "$0")/LaunchTestSupport.sh"
log="$dir/server.log"
start_server server
await 900 grep -q "LogNavigation: Navigation of Overworld" "$log" || fail "the server never finished its navigation"
kill -TERM "$server"
wait "$server" || fail "the server stopped with status $?"
[[ -n $(ls "$dir"/Saved/Navigation/*.navmesh 2>/dev/null) ]] || fail "no navigation mesh was written"
echo "$(grep -o "Navigation of Overworld.*" "$log")"
