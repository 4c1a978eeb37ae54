#!/usr/bin/env bash
# Installs what is missing, builds the program alone (not the tests nor the
# benchmarks: scripts/run-tests.sh builds those) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/debian-packages.sh
BUILD_TARGET=Brivon bash scripts/build.sh
exec ./build/Brivon "$@"
