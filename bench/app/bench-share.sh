#!/usr/bin/env bash
# The quick pass and the copies' saving; asserts nothing. A share of COUNT files made by
# make-share.py from a few fixture workbooks (copies, versions, small and larger .xls and .xlsx,
# some files that only carry a workbook's name): the quick pass alone (scan --quick, --jobs 2)
# and its unchanged rerun, files and megabytes per second. Then the deep pass over DEEP .xls
# files twice: all distinct, and half of them copies; the time each took and what the copies
# saved. Goals: 10,000 files in under 60 s on two cores; half the files copies, half the
# deep pass's time.
#   bench/app/bench-share.sh [COUNT [DEEP]]   (default 10000 and 200; after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${MAPPENLUPE_BUILD_DIR:-build}
program=$(realpath "$build/src/app/mappenlupe")
tree=$(realpath bench/app/process-tree.py)
count=${1:-10000}
deep=${2:-200}
work=$(mktemp -d "${TMPDIR:-/tmp}/mappenlupe-bench-share-XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"

/usr/bin/python3 - "$work/spec.json" <<'PY'
import json, sys
def formulas(rows):
    return [{"at": "A2", "rows": [[1, "=A2*2", "=B2+SUM($A$2:A2)"]], "fillTo": rows}]
mark = {"A1": 1234.5678}
spec = {"workbooks": [
    {"file": "Klein.xls", "alsoAs": ["xlsx"],
     "sheets": [{"name": "Daten", "cells": {**mark, "B1": "=A1+1"}}]},
    {"file": "Mittel.xls", "alsoAs": ["xlsx"],
     "sheets": [{"name": "Daten", "cells": mark, "blocks": formulas(300)},
                {"name": "Versteckt", "hidden": True, "cells": {"A1": 1}}]},
    {"file": "Gross.xls", "alsoAs": ["xlsx"],
     "sheets": [{"name": "Daten", "cells": mark, "blocks": formulas(3000)},
                {"name": "Mehr", "blocks": formulas(1000)}]},
]}
json.dump(spec, open(sys.argv[1], "w"))
PY
/usr/bin/python3 tests/fixtures/build_fixtures.py "$work/spec.json" "$work/books" > /dev/null
ls -l "$work/books" | awk 'NR > 1 { printf "fixture %-12s %8d bytes\n", $9, $5 }'

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
# One run, its figures as one line.
measure() {
  local label=$1; shift
  local figures
  figures=$( { "$tree" "$@" 2>&1 >/dev/null | grep '^{' ; } || true)
  /usr/bin/python3 - "$label" "$figures" <<'PY'
import json, sys
f = json.loads(sys.argv[2])
print(f"{sys.argv[1]:<44} {f['wall']:8.1f} s  peak {f['peak_mb']:5d} MB  "
      f"CPU engine {f['cpu_engine']:7.1f} s, ours {f['cpu_ours']:6.1f} s  (exit {f['status']})")
PY
}
# The latest scan's own figures from its database.
figures() {
  sqlite3 "$1" "SELECT printf('  %s: %d files, %d read in %.1f s (%.0f files/s, %.1f MB/s); deep pass %d done, %d failed in %.1f s', '$2', files, files_read, quick_seconds, files_read / max(quick_seconds, 0.001), bytes_read / 1048576.0 / max(quick_seconds, 0.001), contents_done, contents_failed, deep_seconds) FROM scans ORDER BY id DESC LIMIT 1"
}

echo "share: $(/usr/bin/python3 bench/app/make-share.py "$work/books" "$work/share" "$count")"
measure "scan --quick --jobs 2 ($count files)" \
  "$program" scan --quick --db "$work/quick.sqlite" --jobs 2 "$work/share"
figures "$work/quick.sqlite" "quick pass"
measure "scan --quick --jobs 2, unchanged rerun" \
  "$program" scan --quick --db "$work/quick.sqlite" --jobs 2 "$work/share"
figures "$work/quick.sqlite" "rerun"
sqlite3 "$work/quick.sqlite" <<'SQL'
SELECT printf('  formats: %s', group_concat(format || ' ' || n, ', ')) FROM
  (SELECT format, count(*) AS n FROM overview GROUP BY format ORDER BY n DESC);
SELECT printf('  %d copy groups, %d files in them', count(*), sum(n)) FROM
  (SELECT count(*) AS n FROM workbooks GROUP BY content_id HAVING count(*) > 1);
SQL

# The deep pass: all distinct against half copies. Warm the engine profiles first.
"$program" scan --db "$work/warm.sqlite" --jobs 2 "$work/books/Klein.xls" "$work/books/Mittel.xls" 2> /dev/null || true
echo "deep, all distinct: $(/usr/bin/python3 bench/app/make-share.py "$work/books" "$work/distinct" "$deep" --copies 0 --only-xls)"
measure "scan --jobs 2, all distinct" "$program" scan --db "$work/distinct.sqlite" --jobs 2 "$work/distinct"
figures "$work/distinct.sqlite" "all distinct"
echo "deep, half copies: $(/usr/bin/python3 bench/app/make-share.py "$work/books" "$work/halved" "$deep" --copies 0.5 --only-xls)"
measure "scan --jobs 2, half copies" "$program" scan --db "$work/halved.sqlite" --jobs 2 "$work/halved"
figures "$work/halved.sqlite" "half copies"
a=$(sqlite3 "$work/distinct.sqlite" "SELECT deep_seconds FROM scans ORDER BY id DESC LIMIT 1")
b=$(sqlite3 "$work/halved.sqlite" "SELECT deep_seconds FROM scans ORDER BY id DESC LIMIT 1")
awk -v a="$a" -v b="$b" 'BEGIN { printf "deep pass with half the files copies: %.0f %% of the time of all distinct (goal 50 %%)\n", 100 * b / a }'
