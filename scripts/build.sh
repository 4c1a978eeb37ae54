#!/usr/bin/env bash
# Configures and builds Brivon (program, tests and benchmarks) in ./build.
#
# BUILD_DIR and BUILD_TYPE choose the folder and the build type; BUILD_TARGET,
# when set, builds that one target alone (scripts/run.sh: the program). Extra CMake
# arguments go in CMAKE_EXTRA_ARGS: each one starts with -D, -U or -G, and
# everything up to the next one belongs to it, blanks included, so that
#   CMAKE_EXTRA_ARGS='-DBRIVON_WERROR=ON -DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-omit-frame-pointer'
# passes two arguments, the second with both compiler flags.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}

extra=()
if [[ -n "${CMAKE_EXTRA_ARGS:-}" ]]; then
  while IFS= read -r arg; do
    # Trim the blanks around each argument.
    arg="${arg#"${arg%%[![:space:]]*}"}"
    arg="${arg%"${arg##*[![:space:]]}"}"
    if [[ -n "$arg" ]]; then extra+=("$arg"); fi
  done < <(printf '%s\n' "$CMAKE_EXTRA_ARGS" | sed -E 's/(^|[[:space:]]+)(-[DUG])/\n\2/g')
fi

cmake -S . -B "$BUILD_DIR" -G Ninja "-DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}" ${extra[@]+"${extra[@]}"} >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
