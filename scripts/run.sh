#!/usr/bin/env bash
# Installs what the program needs, builds the program alone, and starts Mappenlupe. With arguments
# they go to the program as they are. Without, it works on the sample workbook (made here when
# missing): in the window, or, on a machine without a display, as an inventory printed to
# standard output. scripts/test.sh builds and runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
# Standard output is the program's alone: an inventory printed there can go into a pipe.
scripts/install-deps.sh --program >&2
scripts/build.sh mappenlupe >&2
build=${MAPPENLUPE_BUILD_DIR:-build}
program="$build/src/app/mappenlupe"
if [ $# -gt 0 ]; then
  exec "$program" "$@"
fi
sample="$build/sample/Beispiel.xls"
[ -f "$sample" ] || scripts/make-sample.sh "$sample"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$sample"
fi
exec "$program" inventory "$sample"
