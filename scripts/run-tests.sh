#!/usr/bin/env bash
# Installs what is missing, builds Brivon with warnings as errors, starts the
# services the tests talk to (on loopback only), runs every test, and stops
# the services again whatever happened.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
bash scripts/debian-packages.sh
CMAKE_EXTRA_ARGS="-DBRIVON_WERROR=ON ${CMAKE_EXTRA_ARGS:-}" bash scripts/build.sh
# The import readers under libFuzzer for a bounded time (fuzz/esegui.sh).
bash fuzz/esegui.sh

SERVICES_DIR=$(mktemp -d /tmp/brivon-services.XXXXXX)
chmod 755 "$SERVICES_DIR"
export BRIVON_SERVICES_DIR="$SERVICES_DIR"
cleanup() { bash "$ROOT/scripts/test-services.sh" stop || true; rm -rf "$SERVICES_DIR"; }
trap cleanup EXIT
bash scripts/test-services.sh start
# shellcheck disable=SC1091
source "$SERVICES_DIR/env"

cd "$ROOT/build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 </dev/null
