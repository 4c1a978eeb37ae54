#!/usr/bin/env bash
# A throwaway SMTP server with STARTTLS and login for the tests of the
# notification mail (scripts/services/smtp_server.py on python3-aiosmtpd),
# and beside it the misbehaving one (scripts/services/smtp_guasto.py), which
# gives each test a listener of its own through a control port.
#   start DIR  makes a self-signed certificate for localhost, starts the
#              server on two free ports of 127.0.0.1 (one with STARTTLS, one
#              without TLS) and prints the variables the tests read as
#              `export NAME=value` lines on stdout.
#   stop DIR   stops the server and removes its folder.
set -euo pipefail
cd "$(dirname "$0")/../.."

ACTION=${1:-}
DIR=${2:-}
if [ -z "$ACTION" ] || [ -z "$DIR" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi
BASE="$DIR/smtp"
UTENTE=brivon@prova.invalid

free_port() {
  /usr/bin/python3 - <<'PY'
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

case "$ACTION" in
  start)
    rm -rf "$BASE"
    mkdir -p "$BASE"
    chmod 700 "$BASE"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=localhost" \
      -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
      -keyout "$BASE/chiave.pem" -out "$BASE/certificato.pem" >"$BASE/openssl.log" 2>&1 \
      || { cat "$BASE/openssl.log" >&2; exit 1; }
    PASSWORD=$(openssl rand -hex 16)
    ( umask 077; printf '%s\n' "$PASSWORD" > "$BASE/password" )
    PORT=$(free_port)
    PORT_PLAIN=$(free_port)
    setsid /usr/bin/python3 scripts/services/smtp_server.py --dir "$BASE" \
      --porta "$PORT" --porta-senza-tls "$PORT_PLAIN" --utente "$UTENTE" \
      --file-password "$BASE/password" --certificato "$BASE/certificato.pem" \
      --chiave "$BASE/chiave.pem" >"$BASE/server.log" 2>&1 </dev/null &
    echo $! > "$BASE/pid"
    PORT_GUASTO=$(free_port)
    mkdir -p "$BASE/guasto"
    setsid /usr/bin/python3 scripts/services/smtp_guasto.py --dir "$BASE/guasto" \
      --porta "$PORT_GUASTO" --utente "$UTENTE" --file-password "$BASE/password" \
      --certificato "$BASE/certificato.pem" --chiave "$BASE/chiave.pem" \
      >"$BASE/guasto.log" 2>&1 </dev/null &
    echo $! > "$BASE/pid-guasto"
    for _ in $(seq 1 100); do
      if /usr/bin/python3 -c "import socket,sys; [socket.create_connection(('127.0.0.1', int(p)), 1).close() for p in sys.argv[1:]]" "$PORT" "$PORT_PLAIN" "$PORT_GUASTO" 2>/dev/null; then
        break
      fi
      for f in pid pid-guasto; do
        if ! kill -0 "$(cat "$BASE/$f")" 2>/dev/null; then
          cat "$BASE/server.log" "$BASE/guasto.log" >&2
          exit 1
        fi
      done
      sleep 0.1
    done
    echo "export BRIVON_TEST_SMTP_HOST=localhost"
    echo "export BRIVON_TEST_SMTP_PORT=$PORT"
    echo "export BRIVON_TEST_SMTP_PORT_SENZA_TLS=$PORT_PLAIN"
    echo "export BRIVON_TEST_SMTP_USER=$UTENTE"
    echo "export BRIVON_TEST_SMTP_PASSWORD=$PASSWORD"
    echo "export BRIVON_TEST_SMTP_CA=$BASE/certificato.pem"
    echo "export BRIVON_TEST_SMTP_DIR=$BASE"
    echo "export BRIVON_TEST_SMTP_GUASTO_PORT=$PORT_GUASTO"
    echo "export BRIVON_TEST_SMTP_GUASTO_DIR=$BASE/guasto"
    ;;
  stop)
    for f in pid pid-guasto; do
      if [ -f "$BASE/$f" ]; then
        kill "$(cat "$BASE/$f")" 2>/dev/null || true
        for _ in $(seq 1 50); do
          kill -0 "$(cat "$BASE/$f")" 2>/dev/null || break
          sleep 0.1
        done
      fi
    done
    rm -rf "$BASE"
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
