#!/usr/bin/env bash
# Runs the tests of a build folder that is already built (nothing is built or
# installed here) on a starved machine: two cores shared with eight busy
# loops. Every test but those labelled "seriale" runs twice, four at a time,
# beside the loops; then the loops stop and the "seriale" tests (they bound
# real time) run alone on the same two cores. The services the tests talk to
# are started on loopback for the run and stopped again whatever happened.
#
#   bash scripts/run-tests-busy.sh [build folder]   (default: build, or $BUILD_DIR)
#
# CORES chooses the two cores (default 0,1), so that two runs can go side by
# side on different cores: CORES=14,15 bash scripts/run-tests-busy.sh build-asan
# A test passes here only when it waits for what its own step causes, never
# for a time or for a state an earlier step left behind.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-${BUILD_DIR:-build}}
CORES=${CORES:-0,1}
LOOPS=8
JOBS=4
ROUNDS=2

case "$BUILD" in
  /*) ;;
  *) BUILD="$ROOT/$BUILD" ;;
esac
if [[ ! -f "$BUILD/CTestTestfile.cmake" ]]; then
  echo "$BUILD is not a built folder: build it first (scripts/build.sh)" >&2
  exit 2
fi
if ! taskset -c "$CORES" true; then
  echo "CORES=$CORES: not cores of this machine" >&2
  exit 2
fi

# As scripts/run-tests.sh sets them: a sanitizer report ends its test.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

SERVICES_DIR=$(mktemp -d /tmp/brivon-services.XXXXXX)
chmod 755 "$SERVICES_DIR"
export BRIVON_SERVICES_DIR="$SERVICES_DIR"
loops=()
stop_loops() {
  local pid
  for pid in ${loops[@]+"${loops[@]}"}; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in ${loops[@]+"${loops[@]}"}; do
    wait "$pid" 2>/dev/null || true
  done
  loops=()
}
cleanup() {
  stop_loops
  bash "$ROOT/scripts/test-services.sh" stop || true
  rm -rf "$SERVICES_DIR"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
bash "$ROOT/scripts/test-services.sh" start
# shellcheck disable=SC1091
source "$SERVICES_DIR/env"

for ((i = 0; i < LOOPS; ++i)); do
  taskset -c "$CORES" bash -c 'while :; do :; done' &
  loops+=("$!")
done

cd "$BUILD"
results=()
failed=0
run() {
  local title=$1 start rc=0
  shift
  echo "== $title"
  start=$(date +%s)
  # Each test carries its own limit (TIMEOUT in tests/CMakeLists.txt), which
  # ctest's --timeout would not override: none is passed here.
  taskset -c "$CORES" ctest --output-on-failure "$@" </dev/null || rc=$?
  results+=("$title: rc $rc, $(($(date +%s) - start)) s")
  if ((rc != 0)); then failed=1; fi
}

for ((r = 1; r <= ROUNDS; ++r)); do
  run "run $r of $ROUNDS, cores $CORES with $LOOPS busy loops, -j$JOBS, not seriale" --parallel "$JOBS" -LE seriale
done
stop_loops
run "seriale alone, cores $CORES" -L seriale --no-tests=ignore

echo "== $BUILD"
printf '%s\n' "${results[@]}"
exit "$failed"
