#!/usr/bin/env bash
# What a real dedicated server costs per player: the game's own binary as a server on Overworld and N
# headless clients, each a process of its own sending from its own loopback address (127.0.0.10,
# 127.0.0.11, ...) and walking back and forth by its autoplay script. Once every client has joined and
# a few seconds have passed, it samples the server's CPU time from /proc/<pid>/stat over the window and
# prints the server's share of one core, that share per player, and the bytes a second each client
# was sent and sent back (from the traffic line the server logs as each one leaves; over the client's
# whole connected time, so its join is included). With several counts it also prints the exponent of
# the server's CPU between each count and the next (1: linear in players).
#   Benchmarks/RealServerLoad.sh [--clients=16,32,64] [--seconds=25] [--server-core=10]
# Run by hand on an otherwise quiet machine (not part of the test suite). --server-core pins the server
# to that core (and the clients off it). The shipped settings seat 16 players: the run gives its server
# a scratch copy of Config/ that seats every client, and scratch Saved folders, all gone at exit.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
counts="16,32,64" seconds=25 server_core="" warmup=5
for arg in "$@"; do
  case "$arg" in
    --clients=*) counts="${arg#--clients=}" ;;
    --seconds=*) seconds="${arg#--seconds=}" ;;
    --server-core=*) server_core="${arg#--server-core=}" ;;
    --help|-h) sed -n '2,13p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "Unknown option $arg (see --help)"; exit 2 ;;
  esac
done
[[ "$counts" =~ ^[0-9]+(,[0-9]+)*$ ]] || { echo "--clients= takes counts such as 16,32,64"; exit 2; }
[[ "$seconds" =~ ^[0-9]+$ && "$seconds" -ge 5 ]] || { echo "--seconds= takes a whole number of at least 5"; exit 2; }
for count in ${counts//,/ }; do
  ((count >= 1 && count <= 240)) || { echo "A run takes 1 to 240 clients, not $count"; exit 2; }
done
build="${VORNA_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" --target vorna >/dev/null
game="$build/bin/vorna"
clock_ticks=$(getconf CLK_TCK)

server_pin=() client_pin=()
if [[ -n "$server_core" ]]; then
  server_pin=(taskset -c "$server_core")
  others=$(seq 0 $(($(nproc) - 1)) | grep -vx "$server_core" | paste -sd, -)
  client_pin=(taskset -c "$others")
fi

dir=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT

now() { date +%s.%N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Waits up to $1 seconds for the command that follows to succeed.
await() {
  local until=$((SECONDS + $1)); shift
  while ! "$@"; do
    ((SECONDS < until)) || return 1
    sleep 0.2
  done
}

# A project folder like the shipped one whose server seats $1 players.
make_project() {
  local project="$dir/Project"
  rm -rf "$project"
  mkdir -p "$project"
  cp -r "$root/Config" "$project/Config"
  ln -s "$root/Content" "$project/Content"
  sed -i "s/^MaxPlayers=.*/MaxPlayers=$1/" "$project/Config/DefaultEngine.ini"
  echo "$project"
}

# Back and forth along a heading of its own, long enough for the whole run.
walk_script() {
  local heading=$((($1 * 47) % 360)) back steps script=""
  back=$(((heading + 180) % 360))
  steps=$(((seconds + warmup + 120) / 8 + 1))
  for _ in $(seq 1 "$steps"); do
    script+="VornaDo push $heading 4; wait 4; VornaDo push $back 4; wait 4; "
  done
  echo "${script%; }"
}

# measure <clients>: sets cpu (% of a core), bytes_out and bytes_in (bytes a second per client).
measure() {
  local clients="$1" project log port server=""
  project=$(make_project "$clients")
  log="$dir/server.log"
  for _ in $(seq 1 10); do
    port=$((20000 + RANDOM % 40000))
    rm -rf "$dir/Saved"
    mkdir -p "$dir/Saved/Navigation"
    cp "$build"/LaunchTestNavigation/*.navmesh "$dir/Saved/Navigation/" 2>/dev/null || true
    VORNA_SAVED_DIR="$dir/Saved" "${server_pin[@]}" "$game" Overworld -server "-port=$port" -multihome=127.0.0.1 \
      -NoAccounts "-ProjectDir=$project" >"$log" 2>&1 &
    server=$!
    pids+=("$server")
    await 60 grep -q -e "Listening on UDP port $port" -e "Couldn't listen" "$log" || break
    grep -q "Listening on UDP port $port" "$log" && break
    wait "$server" 2>/dev/null || true
    server=""
  done
  [[ -n "$server" ]] || { echo "The server did not start:" >&2; tail -n 20 "$log" >&2; return 1; }
  await 60 grep -q "Opened Overworld as DedicatedServer" "$log" || { echo "The server did not open its map" >&2; return 1; }

  local -a client_pids=() joined_at=()
  for i in $(seq 0 $((clients - 1))); do
    VORNA_SAVED_DIR="$dir/Saved-$i" "${client_pin[@]}" "$game" "127.0.0.1:$port?Name=Load$i" -nullrhi \
      "-NetBindAddress=127.0.0.$((10 + i))" "-VornaAutoplay=\"$(walk_script "$i")\"" >"$dir/client-$i.log" 2>&1 &
    client_pids+=("$!")
    pids+=("$!")
    sleep 0.05
  done
  local deadline=$((SECONDS + 120)) seen=0
  while ((seen < clients)); do
    ((SECONDS < deadline)) || { echo "Only $seen of $clients clients joined" >&2; return 1; }
    for i in $(seq 0 $((clients - 1))); do
      if [[ -z "${joined_at[$i]:-}" ]] && grep -qE "^LogNet: Load$i \(127\.0\.0\.$((10 + i)):[0-9]+\) joined$" "$log"; then
        joined_at[$i]=$(now)
        seen=$((seen + 1))
      fi
    done
    sleep 0.2
  done

  sleep "$warmup"
  local ticks0 time0 ticks1 time1
  ticks0=$(cpu_ticks "$server") time0=$(now)
  sleep "$seconds"
  ticks1=$(cpu_ticks "$server") time1=$(now)
  grep -q " left: " "$log" && { echo "A client left during the window:" >&2; grep " left: " "$log" >&2; return 1; }

  local left_at
  left_at=$(now)
  for pid in "${client_pids[@]}"; do kill -INT "$pid" 2>/dev/null || true; done
  traffic() { [[ $(grep -cE "^LogNet: Load[0-9]+ \(.*\) was sent [0-9]+ bytes" "$log") -ge "$clients" ]]; }
  await 60 traffic || { echo "The server did not log every client's traffic" >&2; return 1; }
  local sum_out=0 sum_in=0
  for i in $(seq 0 $((clients - 1))); do
    local line
    line=$(grep -E "^LogNet: Load$i \(127\.0\.0\.$((10 + i)):[0-9]+\) was sent" "$log" | head -n 1)
    read -r sent received < <(sed -E 's/.* was sent ([0-9]+) bytes .* and sent ([0-9]+) bytes .*/\1 \2/' <<<"$line")
    sum_out=$(awk -v s="$sum_out" -v b="$sent" -v a="${joined_at[$i]}" -v l="$left_at" 'BEGIN{print s + b / (l - a)}')
    sum_in=$(awk -v s="$sum_in" -v b="$received" -v a="${joined_at[$i]}" -v l="$left_at" 'BEGIN{print s + b / (l - a)}')
  done
  kill -TERM "$server"
  wait "$server" 2>/dev/null || true
  for pid in "${client_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  cpu=$(awk -v t0="$ticks0" -v t1="$ticks1" -v a="$time0" -v b="$time1" -v hz="$clock_ticks" \
    'BEGIN{printf "%.2f", 100 * (t1 - t0) / hz / (b - a)}')
  bytes_out=$(awk -v o="$sum_out" -v c="$clients" 'BEGIN{printf "%.0f", o / c}')
  bytes_in=$(awk -v r="$sum_in" -v c="$clients" 'BEGIN{printf "%.0f", r / c}')
}

echo "clients  server CPU (% of a core)  per player  bytes/s out per client  bytes/s in per client  CPU exponent"
previous=""
for count in ${counts//,/ }; do
  measure "$count"
  clients="$count"
  exponent="-"
  if [[ -n "$previous" ]]; then
    exponent=$(awk -v p="$previous" -v c="$clients" -v q="$cpu" 'BEGIN{split(p, x, " ");
      printf "%.2f", log(q / x[2]) / log(c / x[1])}')
  fi
  printf "%7d  %24.2f  %10.3f  %22s  %21s  %12s\n" "$clients" "$cpu" "$(awk -v u="$cpu" -v c="$clients" 'BEGIN{print u / c}')" \
    "$bytes_out" "$bytes_in" "$exponent"
  previous="$clients $cpu"
done
