#!/usr/bin/env bash
# Times "mappenlupe inventory" on small workbooks, engine start included. Prints figures, asserts
# nothing. Targets: one small workbook under 3 s; a batch of 20 (one engine for all) under 10 s.
#   bench/app/bench-inventory.sh            (after scripts/build.sh; MAPPENLUPE_BUILD_DIR honoured)
set -euo pipefail
cd "$(dirname "$0")/../.."
program=$(realpath "${MAPPENLUPE_BUILD_DIR:-build}/src/app/mappenlupe")
work=$(mktemp -d "${TMPDIR:-/tmp}/mappenlupe-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The program's engine profile lives in its cache: a private one here, made by the first run.
export XDG_CACHE_HOME="$work/cache"

cat > "$work/spec.json" <<'JSON'
{"workbooks": [{"file": "Klein.xls",
  "sheets": [{"name": "Daten", "cells": {"A1": "Monat", "B1": "Umsatz", "A2": "Jan", "B2": 120,
                                         "A3": "Feb", "B3": 135, "B4": "=SUM(B2:B3)",
                                         "C2": "=B2/0"},
              "validations": [{"range": "B2:B3", "type": "whole", "operator": "between",
                               "formula1": "0", "formula2": "1000"}],
              "shapes": [{"type": "rectangle", "name": "Hinweis", "x": 200, "y": 10,
                          "width": 80, "height": 30}]},
             {"name": "Versteckt", "cells": {"A1": 1}, "hidden": true}],
  "names": [{"name": "Umsatz", "content": "$Daten.$B$2:$B$3"}]}]}
JSON
/usr/bin/python3 tests/fixtures/build_fixtures.py "$work/spec.json" "$work/books"
for i in $(seq -w 1 20); do cp "$work/books/Klein.xls" "$work/books/Mappe$i.xls"; done

seconds() {
  local start=$EPOCHREALTIME
  "$@" > /dev/null
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }'
}

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-58s %6.2f s\n' "one workbook, first run (engine profile made)" \
  "$(seconds "$program" inventory "$work/books/Klein.xls")"
for run in 1 2 3; do
  printf '%-58s %6.2f s   (target < 3 s)\n' "one workbook, engine start included, run $run" \
    "$(seconds "$program" inventory "$work/books/Klein.xls")"
done
for run in 1 2; do
  printf '%-58s %6.2f s   (target < 10 s)\n' "batch of 20 workbooks, one engine, run $run" \
    "$(seconds "$program" inventory "$work"/books/Mappe*.xls)"
done
