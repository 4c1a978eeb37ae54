#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the tests of the support database.
#   start DIR  initialises a cluster under DIR/postgres as the postgres user,
#              listening on 127.0.0.1 only with scram-sha-256 passwords, starts
#              it on a free port, creates a database loaded with
#              sql/supporto.sql and prints the variables the tests read as
#              `export NAME=value` lines on stdout.
#              Beside it a TCP proxy (scripts/services/pg_proxy.py) that can
#              misbehave on purpose (stall before or after the login or in an
#              answer, answer late, refuse the login, drop the connection after
#              an insert), driven by a control port.
#   stop DIR   stops the cluster and the proxy and removes them.
# Runs as root (it switches to the postgres user for the server itself).
set -euo pipefail
cd "$(dirname "$0")/../.."

PGBIN=${BRIVON_PGBIN:-/usr/lib/postgresql/15/bin}
ACTION=${1:-}
DIR=${2:-}
if [ -z "$ACTION" ] || [ -z "$DIR" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi
BASE="$DIR/postgres"
DATA="$BASE/data"
DBNAME=brivon_supporto
SUPERUSER=postgres

as_postgres() { runuser -u postgres -- "$@"; }

free_port() {
  python3 - <<'PY'
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

case "$ACTION" in
  start)
    # The server runs as postgres: it must be able to reach its folder.
    chmod o+x "$DIR"
    rm -rf "$BASE"
    mkdir -p "$BASE/socket"
    chown postgres:postgres "$BASE" "$BASE/socket"
    chmod 700 "$BASE"

    PASSWORD=$(openssl rand -hex 16)
    PWFILE="$BASE/pwfile"
    ( umask 077; printf '%s\n' "$PASSWORD" > "$PWFILE" )
    chown postgres:postgres "$PWFILE"

    as_postgres "$PGBIN/initdb" -D "$DATA" -U "$SUPERUSER" --pwfile="$PWFILE" \
      --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$BASE/initdb.log" 2>&1 \
      || { cat "$BASE/initdb.log" >&2; exit 1; }
    rm -f "$PWFILE"

    PORT=$(free_port)
    cat >> "$DATA/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $PORT
unix_socket_directories = '$BASE/socket'
password_encryption = 'scram-sha-256'
max_connections = 100
fsync = off
CONF
    cat > "$DATA/pg_hba.conf" <<HBA
# TYPE  DATABASE  USER  ADDRESS       METHOD
host    all       all   127.0.0.1/32  scram-sha-256
HBA

    as_postgres "$PGBIN/pg_ctl" -D "$DATA" -l "$BASE/server.log" -w -t 60 start >/dev/null \
      || { cat "$BASE/server.log" >&2; exit 1; }

    export PGHOST=127.0.0.1 PGPORT=$PORT PGUSER=$SUPERUSER PGPASSWORD=$PASSWORD
    psql -X -q -v ON_ERROR_STOP=1 -d postgres -c "CREATE DATABASE $DBNAME" >/dev/null
    psql -X -q -v ON_ERROR_STOP=1 -d "$DBNAME" -f sql/supporto.sql >/dev/null

    PORT_PROXY=$(free_port)
    setsid python3 scripts/services/pg_proxy.py --porta "$PORT_PROXY" --porta-postgres "$PORT" \
      >"$BASE/proxy.log" 2>&1 </dev/null &
    echo $! > "$BASE/proxy.pid"
    for _ in $(seq 1 100); do
      if python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', int(sys.argv[1])), 1).close()" "$PORT_PROXY" 2>/dev/null; then
        break
      fi
      if ! kill -0 "$(cat "$BASE/proxy.pid")" 2>/dev/null; then
        cat "$BASE/proxy.log" >&2
        exit 1
      fi
      sleep 0.1
    done

    echo "export BRIVON_TEST_PG_HOST=127.0.0.1"
    echo "export BRIVON_TEST_PG_PORT=$PORT"
    echo "export BRIVON_TEST_PG_DB=$DBNAME"
    echo "export BRIVON_TEST_PG_USER=$SUPERUSER"
    echo "export BRIVON_TEST_PG_PASSWORD=$PASSWORD"
    echo "export BRIVON_TEST_PG_PROXY_CONTROLLO=$PORT_PROXY"
    ;;
  stop)
    if [ -f "$BASE/proxy.pid" ]; then
      kill "$(cat "$BASE/proxy.pid")" 2>/dev/null || true
    fi
    if [ -f "$DATA/postmaster.pid" ]; then
      as_postgres "$PGBIN/pg_ctl" -D "$DATA" -m fast -w stop >/dev/null || true
    fi
    rm -rf "$BASE"
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
