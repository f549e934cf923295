#!/usr/bin/env bash
# start <folder> | stop <folder>: a private PostgreSQL server for the service tests, from Debian's
# postgresql package: initdb into <folder>/data, listening only on the socket folder <folder>/socket
# (no TCP port, no system service), trusting the local user "vorna". Run as root, the server runs as
# the postgres user (initdb refuses root). Durability settings are off: the tests kill services,
# never this server.
set -euo pipefail
action="$1"
folder="$2"
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[[ -x "$bin/initdb" ]] || { echo "PostgreSQL is not installed (Debian's postgresql package)"; exit 1; }
as_owner() {
  if [[ $(id -u) -eq 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi
}
stop() {
  if [[ -f "$folder/data/postmaster.pid" ]]; then
    as_owner "$bin/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null 2>&1 ||
      as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
}
case "$action" in
  start)
    stop
    rm -rf "$folder"
    mkdir -p "$folder/socket"
    [[ $(id -u) -eq 0 ]] && chown -R postgres: "$folder"
    chmod 700 "$folder"
    as_owner "$bin/initdb" -D "$folder/data" -U vorna --auth=trust -E UTF8 --no-sync >"$folder/initdb.log" 2>&1 ||
      { cat "$folder/initdb.log"; exit 1; }
    as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
      -o "-k $folder/socket -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c max_connections=300" start \
      >/dev/null || { cat "$folder/server.log"; exit 1; }
    echo "PostgreSQL runs on $folder/socket"
    ;;
  stop)
    stop
    rm -rf "$folder"
    ;;
  *)
    echo "usage: $0 start|stop <folder>"
    exit 2
    ;;
esac
