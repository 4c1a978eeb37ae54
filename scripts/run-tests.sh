#!/usr/bin/env bash
# Installs what is missing, builds Brivon with warnings as errors, builds the
# tests a second time with AddressSanitizer and UndefinedBehaviorSanitizer (in
# build-asan, without benchmarks), starts the services the tests talk to (on
# loopback only), runs every test in both builds, and stops the services
# again whatever happened.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
bash scripts/debian-packages.sh
CMAKE_EXTRA_ARGS="-DBRIVON_WERROR=ON ${CMAKE_EXTRA_ARGS:-}" bash scripts/build.sh
# Sanitizer reports end the program at once; leaks are not looked for (the
# toolkit keeps its own caches until exit). The build runs its own tools and
# lists the tests, so these hold from here on.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
BUILD_DIR=build-asan CMAKE_EXTRA_ARGS="-DBRIVON_WERROR=ON -DBRIVON_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  bash scripts/build.sh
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

# Every test but those labelled "seriale" side by side, then those alone: they
# bound real time (a quit that must not wait), which a loaded machine blurs.
# Each test carries its own limit (TIMEOUT in tests/CMakeLists.txt).
run_ctest() {
  ctest --output-on-failure --parallel "$(nproc)" -LE seriale </dev/null
  ctest --output-on-failure -L seriale --no-tests=ignore </dev/null
}

cd "$ROOT/build"
run_ctest

# The same tests under the sanitizers: any report fails its test.
cd "$ROOT/build-asan"
run_ctest
