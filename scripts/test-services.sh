#!/usr/bin/env bash
# Starts or stops the throwaway services of the test run, on loopback only.
# `start` writes the variables the tests read into $BRIVON_SERVICES_DIR/env.
set -euo pipefail
cd "$(dirname "$0")/.."
: "${BRIVON_SERVICES_DIR:?set BRIVON_SERVICES_DIR}"
ENV_FILE="$BRIVON_SERVICES_DIR/env"

case "${1:-}" in
  start)
    : > "$ENV_FILE"
    chmod 600 "$ENV_FILE"
    for s in scripts/services/*.sh; do
      [ -e "$s" ] || continue
      if ! bash "$s" start "$BRIVON_SERVICES_DIR" >> "$ENV_FILE"; then
        # Nothing started by a failed run is left behind (a print server
        # above all, which would take the jobs of later runs).
        bash scripts/test-services.sh stop
        exit 1
      fi
    done
    ;;
  stop)
    for s in scripts/services/*.sh; do
      [ -e "$s" ] || continue
      bash "$s" stop "$BRIVON_SERVICES_DIR" || true
    done
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
