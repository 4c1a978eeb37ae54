#!/usr/bin/env bash
# Installs the Debian 12 packages Brivon needs to build, run and test.
# Both set-up commands of the README call this script; the list lives only here.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-translations-l10n qt6-l10n-tools qt6-tools-dev
  libqt6opengl6-dev libgl-dev
  libcurl4-openssl-dev libpq-dev
  libsqlite3-dev sqlite3
  clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core
  poppler-utils
  xvfb xauth x11-apps imagemagick
  python3 python3-aiosmtpd
  postgresql postgresql-client
  cups-daemon cups-client cups-bsd
  openssl ca-certificates
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
