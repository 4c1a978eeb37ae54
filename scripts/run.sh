#!/usr/bin/env bash
# Installs what is missing, builds Brivon and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/debian-packages.sh
bash scripts/build.sh
exec ./build/Brivon "$@"
