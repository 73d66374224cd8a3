#!/usr/bin/env bash
# Installs the dependencies, builds, and starts Mappenlupe.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/src/app/mappenlupe "$@"
