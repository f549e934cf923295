# Sourced by the launch test scripts after they set $game: a scratch folder
# that goes at exit with every process started into $pids, waiting for a
# condition, failing with every log shown, and a dedicated server on a free
# UDP port of 127.0.0.1.
dir=$(mktemp -d)
pids=()
# Servers start from navigation meshes earlier tests built (the cache is keyed by the map's geometry, so
# a stale file is only rebuilt): building Overworld's takes seconds, and the first query waits for it.
navigation_cache="$(dirname "$game")/../LaunchTestNavigation"
seed_navigation() {
  mkdir -p "$1/Navigation"
  cp "$navigation_cache"/*.navmesh "$1/Navigation/" 2>/dev/null
  return 0
}
keep_navigation() {
  mkdir -p "$navigation_cache"
  for mesh in "$1"/Navigation/*.navmesh; do
    [[ -f "$mesh" ]] || continue
    local kept="$navigation_cache/$(basename "$mesh")"
    cmp -s "$mesh" "$kept" && continue
    cp "$mesh" "$kept.$$" && mv -f "$kept.$$" "$kept"
  done
}
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  keep_navigation "$dir/Saved"
  rm -rf "$dir"
}
trap cleanup EXIT

fail() {
  echo "$1"
  for log in "$dir"/*.log; do
    [[ -f "$log" ]] && { echo "== $log"; cat "$log"; }
  done
  exit 1
}

# Waits up to $1 tenths of a second for the command that follows to succeed.
await() {
  local tenths="$1"; shift
  for _ in $(seq 1 "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# start_server <name> [arguments...]: a dedicated server logging to $dir/<name>.log on a port
# nobody uses; sets $port and $server. A server whose port is taken stops by itself, and
# another port is tried. $server_map, when set, is the map it opens (its default without).
start_server() {
  local log="$dir/$1.log"; shift
  local map=()
  [[ -n "${server_map:-}" ]] && map=("$server_map")
  for _ in $(seq 1 10); do
    port=$((20000 + RANDOM % 40000))
    seed_navigation "$dir/Saved"
    VORNA_SAVED_DIR="$dir/Saved" "$game" "${map[@]}" -server "-port=$port" -multihome=127.0.0.1 "$@" >"$log" 2>&1 &
    server=$!
    pids+=("$server")
    await 50 grep -q -e "Listening on UDP port $port" -e "Couldn't listen" "$log" ||
      fail "the server never said whether it listens"
    grep -q "Listening on UDP port $port" "$log" && return 0
    wait "$server" 2>/dev/null
  done
  fail "no free port found"
}

# autoplay_client <name> <script>: a headless client of the server at $port driven by its autoplay
# script, logging to $dir/<name>.log, its id in $pid_<name>.
autoplay_client() {
  local name="$1" script="$2"
  VORNA_SAVED_DIR="$dir/Saved$name" "$game" "127.0.0.1:$port?Name=$name" -nullrhi "-VornaAutoplay=\"$script\"" \
    >"$dir/$name.log" 2>&1 &
  pids+=("$!")
  eval "pid_$name=$!"
}
# stop_all <names...>: waits for each named autoplay client to quit, each with status 0, then
# stops the server with SIGTERM and fails unless it too stops cleanly.
stop_all() {
  local name pid
  for name in "$@"; do
    eval "pid=\$pid_$name"
    await 200 bash -c "! kill -0 $pid 2>/dev/null" || fail "$name did not quit"
    wait "$pid" || fail "$name quit with status $?"
  done
  kill -TERM "$server"
  wait "$server" || fail "the server stopped with status $?"
}
# Whether a player of that name joined the server logging to $log.
joined() { grep -qE "LogNet: $1 \(127\.0\.0\.1:[0-9]+\) joined$" "$log"; }

# corridor_project [sed expressions...]: a project of the test's own in $project, pointed to by
# VORNA_PROJECT_DIR: the shipped content and settings, except that every trip takes one short
# corridor whose only obstacles are crumbling paths with tiles that hold long enough to walk
# across. The expressions given (sed -E ones, each after its -e) change the other settings.
corridor_project() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)"
  project="$dir/project"
  mkdir -p "$project/Config"
  ln -s "$root/Content" "$project/Content"
  cp "$root/Config/DefaultEngine.ini" "$project/Config/"
  local walkable='+Recipes=(Name="Crumbling",Weight=1,Modules=((Module=CrumblingPath,Weight=1)),CreatureScale=1,bChaseWave=False)'
  sed -E -e '/^\+Recipes=/d' -e "s/^SeedSource=.*/$walkable\nSeedSource=PerTrip/" \
    -e 's/^CrumbleDelay(Max|Min)=.*/CrumbleDelay\1=3/' -e 's/^MaxLength=.*/MaxLength=45/' "$@" \
    "$root/Config/DefaultGame.ini" >"$project/Config/DefaultGame.ini"
  [[ $(grep -c '^+Recipes=' "$project/Config/DefaultGame.ini") -eq 1 ]] || fail "the test's settings have no single recipe"
  export VORNA_PROJECT_DIR="$project"
}
