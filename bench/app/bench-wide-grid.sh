#!/usr/bin/env bash
# Times "mappenlupe inventory" on one workbook saved as .xls, .xlsx and .ods, whose formulas and
# validations lie beyond IV65536 (AA70000, IW5, XFD1048576, and 20,000 formulas in IW70001:IW90000):
# the lists of the wide grid go by the used areas, never by the 17 billion cells of a sheet.
# Prints figures, asserts nothing.
#   bench/app/bench-wide-grid.sh            (after scripts/build.sh; MAPPENLUPE_BUILD_DIR honoured)
set -euo pipefail
cd "$(dirname "$0")/../.."
program=$(realpath "${MAPPENLUPE_BUILD_DIR:-build}/src/cli/mappenlupe-cli")
work=$(mktemp -d "${TMPDIR:-/tmp}/mappenlupe-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"

cat > "$work/spec.json" <<'JSON'
{"workbooks": [{"file": "Weit.xls", "alsoAs": ["xlsx", "ods"],
  "sheets": [{"name": "Daten", "cells": {"A1": 1, "A2": "=A1*2"}},
             {"name": "Zeilen", "cells": {"AA70000": "=$Daten.A1+1"},
              "validations": [{"range": "AA70000", "type": "whole", "formula1": "1",
                               "formula2": "9"}]},
             {"name": "Spalten", "cells": {"IW5": "=2+2"}},
             {"name": "Ecke", "cells": {"XFD1048576": "=$Zeilen.AA70000+$Spalten.IW5"}},
             {"name": "Viele", "blocks": [{"at": "IW70001", "rows": [["=ROW()*2"]],
                                           "fillTo": 20000}]}]}]}
JSON
/usr/bin/python3 tests/fixtures/build_fixtures.py "$work/spec.json" "$work/books"

seconds() {
  local start=$EPOCHREALTIME
  "$@" > "$work/out.json"
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }'
}
formulas() {
  /usr/bin/python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["lists"]["formulas"]["rows"]))' "$work/out.json"
}

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
"$program" inventory "$work/books/Weit.xls" > /dev/null # makes the engine profile
for book in Weit.xls Weit.xlsx Weit.ods; do
  for run in 1 2; do
    time=$(seconds "$program" inventory "$work/books/$book")
    printf '%-40s %6.2f s   %6d formulas listed\n' "$book, engine start included, run $run" \
      "$time" "$(formulas)"
  done
done
