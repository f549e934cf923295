#!/usr/bin/env bash
# How long a dedicated server takes from its start to the first join it
# accepts: the server (navigation from its cache, built by a first run) and a
# headless client start together, as when players wait for a server to come
# back; prints the seconds to "Listening" and to the join. Not a test: time it
# as a whole process over several runs, e.g. with /usr/bin/time or hyperfine.
# With "after" the client starts only once the server listens (its own start-up then counts too,
# but no connect attempt is lost to a port not yet open).
# Usage: EndToEnd/StartToJoin.sh build/bin/vorna [cache folder] [after]
set -u
game="$1"
cache="${2:-${TMPDIR:-/tmp}/vorna-start-to-join}"
client_after_listen="${3:-}"
dir=$(mktemp -d)
trap 'kill -9 ${server:-} ${client:-} 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
mkdir -p "$cache" "$dir/Saved/Navigation"
cp "$cache"/*.navmesh "$dir/Saved/Navigation/" 2>/dev/null
port=$((20000 + RANDOM % 40000))
now() { date +%s.%N; }
# Without a cached mesh a first server builds it (not timed) and leaves it in the cache.
if [[ -z $(ls "$cache"/*.navmesh 2>/dev/null) ]]; then
  VORNA_SAVED_DIR="$dir/Saved" "$game" -server "-port=$port" -multihome=127.0.0.1 >"$dir/build.log" 2>&1 &
  server=$!
  for _ in $(seq 1 900); do grep -q "LogNavigation: Navigation of Overworld" "$dir/build.log" && break; sleep 0.1; done
  kill -TERM "$server"; wait "$server"
  cp "$dir"/Saved/Navigation/*.navmesh "$cache/" || { echo "no navigation was built"; exit 1; }
fi
since() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

start=$(now)
VORNA_SAVED_DIR="$dir/Saved" "$game" -server "-port=$port" -multihome=127.0.0.1 -NoAccounts >"$dir/server.log" 2>&1 &
server=$!
start_client() {
  VORNA_SAVED_DIR="$dir/SavedAnn" "$game" "127.0.0.1:$port?Name=Ann" -nullrhi >"$dir/client.log" 2>&1 &
  client=$!
}
[[ "$client_after_listen" == after ]] || start_client
listening=""
for _ in $(seq 1 3000); do
  if [[ -z "$listening" ]] && grep -q "Listening on UDP port $port" "$dir/server.log"; then
    listening=$(now)
    [[ -n "${client:-}" ]] || start_client
  fi
  grep -qE "LogNet: Ann \(127\.0\.0\.1:[0-9]+\) joined$" "$dir/server.log" && { joined=$(now); break; }
  kill -0 "$server" 2>/dev/null || { cat "$dir/server.log"; exit 1; }
  sleep 0.01
done
[[ -n "${joined:-}" ]] || { echo "no join within 30 s"; cat "$dir/server.log"; exit 1; }
echo "listening after $(since "$start" "${listening:-$joined}") s, first join accepted after $(since "$start" "$joined") s"
grep -q "LogNavigation: Navigation of Overworld" "$dir/server.log" && grep -o "Navigation of Overworld.*" "$dir/server.log"
exit 0
