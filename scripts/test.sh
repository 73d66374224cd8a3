#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test (unit, engine, window and bounded fuzz runs).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
MAPPENLUPE_WERROR=ON scripts/build.sh
build=${MAPPENLUPE_BUILD_DIR:-build}
cd "$build"
ctest --output-on-failure --timeout 900 "$@"
