#!/usr/bin/env bash
# Configures and builds into build/ (clang, so that the fuzz targets build with the rest).
#   scripts/build.sh             everything: the program, tests, fuzz targets and benchmarks
#   scripts/build.sh TARGET...   only these (the tests and benchmarks are not even configured
#                                while nothing asked for everything in this build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${MAPPENLUPE_BUILD_DIR:-build}
everything=ON
[ $# -gt 0 ] && everything=OFF
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMAPPENLUPE_TESTS=$everything -DMAPPENLUPE_BENCHMARKS=$everything -DMAPPENLUPE_FUZZ=$everything
elif [ $everything = ON ]; then
  cmake -S . -B "$build" -DMAPPENLUPE_TESTS=ON -DMAPPENLUPE_BENCHMARKS=ON -DMAPPENLUPE_FUZZ=ON >/dev/null
fi
# The test command builds with warnings as errors; a user's build with a newer compiler need not.
if [ -n "${MAPPENLUPE_WERROR:-}" ]; then
  cmake -S . -B "$build" -DMAPPENLUPE_WERROR="$MAPPENLUPE_WERROR" >/dev/null
fi
if [ $# -gt 0 ]; then
  cmake --build "$build" --parallel "$(nproc)" --target "$@"
else
  cmake --build "$build" --parallel "$(nproc)"
fi
