#!/usr/bin/env bash
# Configures and builds into build/ (clang, so that the fuzz targets build with the rest).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${MAPPENLUPE_BUILD_DIR:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
# The test command builds with warnings as errors; a user's build with a newer compiler need not.
if [ -n "${MAPPENLUPE_WERROR:-}" ]; then
  cmake -S . -B "$build" -DMAPPENLUPE_WERROR="$MAPPENLUPE_WERROR" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)"
