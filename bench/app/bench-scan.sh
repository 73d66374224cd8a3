#!/usr/bin/env bash
# scan's figures; asserts nothing. A share of COUNT workbooks (versions of four fixtures of
# different sizes, each of its own content: the deep pass reads every one): wall time with
# --jobs 1 and --jobs 2, the CPU split between the engine and
# our processes, peak memory of the whole process tree, an unchanged rerun; rows per second into
# SQLite and into PostgreSQL (a cluster of its own); the names list of a workbook with 2,000
# names. Goals: --jobs 2 at least 1.7 times faster than --jobs 1 on two cores, the unchanged
# rerun at least 100 times faster than the first run, 2,000 names in under 2 s.
#   bench/app/bench-scan.sh [COUNT]   (default 1000; after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${MAPPENLUPE_BUILD_DIR:-build}
program=$(realpath "$build/src/app/mappenlupe")
store=$(realpath "$build/bench/commands/bench_scan_store")
tree=$(realpath bench/app/process-tree.py)
count=${1:-1000}
work=$(mktemp -d "${TMPDIR:-/tmp}/mappenlupe-bench-scan-XXXXXX")
pgbin=$(ls -d /usr/lib/postgresql/*/bin | tail -1)
as_server=()
[ "$(id -u)" -eq 0 ] && as_server=(runuser -u nobody --)
cleanup() {
  [ -f "$work/pg/data/postmaster.pid" ] &&
    "${as_server[@]}" "$pgbin/pg_ctl" -D "$work/pg/data" -m immediate -w stop > /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CACHE_HOME="$work/cache"

/usr/bin/python3 - "$work/spec.json" <<'PY'
import json, sys
names = [{"name": f"Name{i:04d}", "content": f"$Daten.$A${i}"} for i in range(1, 2001)]
def formulas(rows):
    return [{"at": "A1", "rows": [[1, "=A1*2", "=B1+SUM($A$1:A1)"]], "fillTo": rows}]
# Z1 holds a number that make-share.py changes for each version.
mark = {"Z1": 1234.5678}
spec = {"workbooks": [
    {"file": "Klein.xls",
     "sheets": [{"name": "Daten", "cells": {"A1": 1, "A2": "=A1+1", **mark}}]},
    {"file": "Mittel.xls", "sheets": [{"name": "Daten", "blocks": formulas(300), "cells": mark},
                                      {"name": "Versteckt", "hidden": True, "cells": {"A1": 1}}],
     "names": names[:20]},
    {"file": "Gross.xls", "sheets": [{"name": "Daten", "blocks": formulas(3000), "cells": mark},
                                     {"name": "Mehr", "blocks": formulas(1000)}]},
    {"file": "Namen.xls", "sheets": [{"name": "Daten", "cells": {"A1": 1}}], "names": names},
    {"file": "Namen1000.xls", "sheets": [{"name": "Daten", "cells": {"A1": 1}}],
     "names": names[:1000]},
]}
json.dump(spec, open(sys.argv[1], "w"))
PY
/usr/bin/python3 tests/fixtures/build_fixtures.py "$work/spec.json" "$work/books" > /dev/null
/usr/bin/python3 - "$work" "$count" <<'PY'
import os, struct, sys
work, count = sys.argv[1], int(sys.argv[2])
mix = ["Gross"] + ["Mittel"] * 3 + ["Klein"] * 6
books = {name: open(f"{work}/books/{name}.xls", "rb").read() for name in set(mix)}
mark = struct.pack("<d", 1234.5678)
os.makedirs(f"{work}/share")
for i in range(1, count + 1):
    fixture = mix[i % 10]
    with open(f"{work}/share/{i:05d}-{fixture}.xls", "wb") as f:
        f.write(books[fixture].replace(mark, struct.pack("<d", 1234.5678 + i)))
PY

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $count workbooks" \
     "(60 % Klein, 30 % Mittel, 10 % Gross, each of its own content)"
# One run, its figures as one line.
measure() {
  local label=$1; shift
  local figures
  figures=$( { "$tree" "$@" 2>&1 >/dev/null | grep '^{' ; } || true)
  /usr/bin/python3 - "$label" "$figures" <<'PY'
import json, sys
f = json.loads(sys.argv[2])
print(f"{sys.argv[1]:<34} {f['wall']:8.1f} s  peak {f['peak_mb']:5d} MB  "
      f"CPU engine {f['cpu_engine']:7.1f} s, ours {f['cpu_ours']:6.1f} s  (exit {f['status']})")
PY
}
# Warm the engine profiles so that no run pays for making them.
"$program" scan --db "$work/warm.sqlite" --jobs 2 "$work/books/Klein.xls" "$work/books/Mittel.xls" 2> /dev/null
measure "scan --jobs 1" "$program" scan --db "$work/j1.sqlite" --jobs 1 "$work/share"
measure "scan --jobs 2" "$program" scan --db "$work/j2.sqlite" --jobs 2 "$work/share"
measure "scan --jobs 2, unchanged rerun" "$program" scan --db "$work/j2.sqlite" --jobs 2 "$work/share"
sqlite3 "$work/j2.sqlite" <<'SQL'
SELECT printf('per workbook, %s: %.2f s on average, %d formulas',
  ltrim(substr(path, -10), '-'), avg(seconds), avg(formulas)) FROM overview
  GROUP BY ltrim(substr(path, -10), '-');
SELECT printf('rows stored: %d formulas, %d protocol lines', (SELECT count(*) FROM formulas),
  (SELECT count(*) FROM protocol));
SQL

"$store" "$work/store.sqlite" 200 500
mkdir -p "$work/pg/socket"
# The server runs as nobody when this runs as root: it must reach its folder.
chmod 755 "$work"
[ "$(id -u)" -eq 0 ] && chown -R nobody "$work/pg"
"${as_server[@]}" "$pgbin/initdb" -D "$work/pg/data" -A trust -U scan --no-sync > /dev/null
port=$(awk -v pid=$$ 'BEGIN { print 20000 + pid % 20000 }')
server="-k $work/pg/socket -p $port -c listen_addresses="
"${as_server[@]}" "$pgbin/pg_ctl" -D "$work/pg/data" -l "$work/pg/log" -w -o "$server" start > /dev/null
"${as_server[@]}" "$pgbin/createdb" -h "$work/pg/socket" -p "$port" -U scan inventar
url="postgresql://scan@/inventar?host=$work/pg/socket&port=$port"
"$store" "$url" 200 500
measure "scan --jobs 2 into PostgreSQL" "$program" scan --db "$url" --jobs 2 "$work/share"

# The names list: a workbook of 2,000 names against one of none, engine start in both.
seconds() {
  local start=$EPOCHREALTIME
  "$@" > /dev/null
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }'
}
plain=$(seconds "$program" inventory "$work/books/Klein.xls")
half=$(seconds "$program" inventory "$work/books/Namen1000.xls")
named=$(seconds "$program" inventory "$work/books/Namen.xls")
less() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a - b }'; }
echo "inventory of a workbook without names: $plain s, with 1,000: $half s, with 2,000: $named s"
echo "names list: 1,000 names ≈ $(less "$half" "$plain") s, 2,000 names ≈ $(less "$named" "$plain") s (goal < 2 s)"
