#!/usr/bin/env bash
# A throw-away PostgreSQL server on loopback for the tests of the server engine.
#
#   scripts/pg-test-server.sh start STATE_DIR   starts one (nothing when it already runs)
#   scripts/pg-test-server.sh stop STATE_DIR    stops it and removes its data folder
#   scripts/pg-test-server.sh halt STATE_DIR    stops it and keeps its data (a server gone away)
#   scripts/pg-test-server.sh resume STATE_DIR  starts a halted one again on its port
#
# The server gets a fresh data folder and a free port on 127.0.0.1. STATE_DIR/conninfo then holds
# the libpq connection text the tests read (QUV_TEST_PG names that file). PostgreSQL refuses to run
# as root: as root the server runs as the user "postgres" with a data folder it owns.
set -euo pipefail

cmd=${1:-}
state=${2:-}
if [ -z "$cmd" ] || [ -z "$state" ]; then
  echo "Aufruf: $0 start|stop|halt|resume ZUSTANDSORDNER" >&2
  exit 2
fi
mkdir -p "$state"
state=$(cd "$state" && pwd)

bindir=""
for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [ -x "$d/initdb" ]; then bindir=$d; break; fi
done

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

running() {
  [ -f "$state/datadir" ] && [ -n "$bindir" ] && as_server "$bindir/pg_ctl" -D "$(cat "$state/datadir")" status >/dev/null 2>&1
}

case "$cmd" in
  start)
    if running; then exit 0; fi
    if [ -z "$bindir" ]; then
      echo "PostgreSQL ist nicht installiert (scripts/install-deps.sh installiert es)." >&2
      exit 1
    fi
    rm -f "$state/conninfo"
    data=$(mktemp -d /tmp/quv-pg-test.XXXXXX)
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$data"; fi
    chmod 700 "$data"
    echo "$data" > "$state/datadir"
    as_server "$bindir/initdb" -D "$data" -U postgres --auth=trust --encoding=UTF8 --locale=C.UTF-8 >"$state/initdb.log" 2>&1
    # A port that is free now; should another process take it before the start, try again.
    for attempt in 1 2 3 4 5; do
      port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
      if as_server "$bindir/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 \
          -o "-c listen_addresses=127.0.0.1 -p $port -k $data -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
          start >/dev/null; then
        break
      fi
      port=""
    done
    if [ -z "$port" ]; then
      echo "Der PostgreSQL-Testserver startet nicht; siehe $data/server.log" >&2
      exit 1
    fi
    psql_="$bindir/psql"
    [ -x "$psql_" ] || psql_=psql
    as_server "$psql_" -q -h 127.0.0.1 -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 \
      -c "CREATE ROLE quv_test LOGIN" -c "CREATE DATABASE quv_test OWNER quv_test" >/dev/null
    echo "$port" > "$state/port"
    echo "host=127.0.0.1 port=$port user=quv_test dbname=quv_test" > "$state/conninfo"
    ;;
  halt)
    # As a server that goes down under the desks: every connection ends at once.
    if running; then
      as_server "$bindir/pg_ctl" -D "$(cat "$state/datadir")" -m fast -w stop >/dev/null
    fi
    ;;
  resume)
    if running; then exit 0; fi
    if [ ! -f "$state/datadir" ] || [ ! -f "$state/port" ]; then
      echo "Kein angehaltener PostgreSQL-Testserver in $state." >&2
      exit 1
    fi
    data=$(cat "$state/datadir")
    port=$(cat "$state/port")
    as_server "$bindir/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $data -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
      start >/dev/null
    ;;
  stop)
    if [ -f "$state/datadir" ]; then
      data=$(cat "$state/datadir")
      if [ -n "$bindir" ] && [ -d "$data" ]; then
        as_server "$bindir/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
      fi
      case "$data" in /tmp/quv-pg-test.*) rm -rf "$data" ;; esac
    fi
    rm -f "$state/datadir" "$state/conninfo" "$state/port"
    ;;
  *)
    echo "Aufruf: $0 start|stop|halt|resume ZUSTANDSORDNER" >&2
    exit 2
    ;;
esac
