# Sourced by run.sh and server.sh (after they set $root, $build and the game's arguments as "$@"):
# the folders and settings the game will use, and starting and stopping vorna-services beside it.
# The service runs in a session of its own, so that Ctrl-C in the terminal reaches the game alone:
# the game saves its players to the service on the way out, and the service stops after it.

# option_value <Name> <arguments...>: the value of the last -Name=value among the arguments, or empty.
option_value() {
  local name="$1"; shift
  local argument value=""
  for argument in "$@"; do
    [[ "$argument" == "-$name="* ]] && value="${argument#-"$name"=}"
  done
  printf '%s' "$value"
}

# ini_setting <file> <section> <key>: the last value of that key in that section, quotes and blanks off.
ini_setting() {
  [[ -f "$1" ]] || return 0
  awk -v section="[$2]" -v key="$3" '
    { sub(/\r$/, "") }
    /^\[/ { inside = ($0 == section); next }
    inside && index($0, key "=") == 1 { value = substr($0, length(key) + 2) }
    END { gsub(/^[ \t"]+|[ \t"]+$/, "", value); print value }' "$1"
}

project_dir() {
  local named
  named=$(option_value ProjectDir "$@")
  printf '%s' "${named:-${VORNA_PROJECT_DIR:-$root}}"
}

saved_dir() {
  local named
  named=$(option_value SavedDir "$@")
  printf '%s' "${named:-${VORNA_SAVED_DIR:-$(project_dir "$@")/Saved}}"
}

# The account service the game is told of: -AccountServiceUrl=, else the online settings' AccountServiceUrl.
named_account_service() {
  local named
  named=$(option_value AccountServiceUrl "$@")
  [[ -n "$named" ]] || named=$(ini_setting "$(project_dir "$@")/Config/DefaultGame.ini" /Script/Vorna.VNOnlineSettings AccountServiceUrl)
  printf '%s' "$named"
}

answers_health() {
  curl -fsS --max-time 2 "$1/health" 2>/dev/null | grep -q '"db":true'
}

services_pid=""
# start_services <listen address> <saved folder> [elsewhere]: vorna-services on that address (port 0:
# any free one) with its database in <saved>/Services, logging to <saved>/Services/vorna-services.log,
# waited for until it answers. Sets $services_url, the address this machine reaches it at (loopback
# for a service listening on every address). With "elsewhere", a port already taken (another game's
# service, say) gives way to a free one on the same database; else it ends the script.
start_services() {
  local listen="$1" folder="$2/Services" elsewhere="${3:-}"
  local port="${listen##*:}" host="${listen%:*}"
  case "$host" in
    0.0.0.0) host=127.0.0.1 ;;
    "[::]") host="[::1]" ;;
  esac
  mkdir -p "$folder"
  local log="$folder/vorna-services.log" said before
  before=$(stat -c %s "$log" 2>/dev/null || echo 0)
  setsid "$build/bin/vorna-services" "--listen=$listen" "--database=$folder/vorna-services.db" >>"$log" 2>&1 </dev/null &
  services_pid=$!
  for _ in $(seq 1 150); do
    # The port it took, from its own line (the one asked for, unless that was 0).
    said=$(tail -c +"$((before + 1))" "$log" | grep -oE "Listening on http://[^ ]+:[0-9]+ " | head -n 1 || true)
    if [[ -n "$said" ]]; then
      services_url="http://$host:$(sed -E 's/.*:([0-9]+) $/\1/' <<<"$said")"
      answers_health "$services_url" && { echo "The account service answers at $services_url (log: $log)"; return 0; }
    fi
    kill -0 "$services_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -n "$elsewhere" && "$port" != 0 ]] && tail -c +"$((before + 1))" "$log" | grep -q "Couldn't listen on"; then
    stop_services
    echo "$listen is taken: the account service takes a free port instead"
    start_services "$host:0" "$2"
    return 0
  fi
  echo "vorna-services didn't start at $listen:"
  tail -c +"$((before + 1))" "$log" | tail -n 5
  echo "(another program on that port? VORNA_SERVICES_LISTEN=127.0.0.1:<port> picks another)"
  stop_services
  exit 1
}

stop_services() {
  [[ -n "$services_pid" ]] || return 0
  kill -TERM "$services_pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$services_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$services_pid" 2>/dev/null || true
  wait "$services_pid" 2>/dev/null || true
  services_pid=""
}

# run_game <arguments...>: the game (or server) in the background with the terminal's input, its
# signals passed on, waited for to its end; sets $game_status.
run_game() {
  local pid
  "$build/bin/vorna" "$@" <&0 &
  pid=$!
  trap "kill -INT $pid 2>/dev/null || true" INT
  trap "kill -TERM $pid 2>/dev/null || true" TERM
  game_status=0
  while true; do
    wait "$pid" && game_status=0 || game_status=$?
    kill -0 "$pid" 2>/dev/null || break
  done
  trap - INT TERM
}
