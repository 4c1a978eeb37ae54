#!/usr/bin/env bash
# Builds the fuzz target of the import readers with clang and runs it for a
# bounded time (FUZZ_SECONDI, 60 by default) on a copy of the seed corpus.
# Exits non-zero on a crash or a sanitizer report.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
SECONDI=${FUZZ_SECONDI:-60}
cmake -S "$ROOT/fuzz" -B "$BUILD_DIR" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$BUILD_DIR" --parallel 8
LAVORO=$(mktemp -d /tmp/brivon-fuzz.XXXXXX)
trap 'rm -rf "$LAVORO"' EXIT
mkdir "$LAVORO/corpus"
cp "$ROOT"/fuzz/corpus/* "$LAVORO/corpus/"
cd "$LAVORO"
"$BUILD_DIR/fuzz_importazione" -max_total_time="$SECONDI" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 "$LAVORO/corpus" 2>&1 | tail -n 25
echo "fuzz_importazione: nessun errore in ${SECONDI} s"
