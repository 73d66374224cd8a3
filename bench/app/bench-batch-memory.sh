#!/usr/bin/env bash
# A batch of 500 workbooks through "mappenlupe inventory": the engine's resident memory and the
# time of each workbook, with the engine recycled as set by default and never recycled. Prints
# figures, asserts nothing. Goal: memory flat over the batch, time per workbook not worse.
#   bench/app/bench-batch-memory.sh [COUNT]   (after scripts/build.sh; MAPPENLUPE_BUILD_DIR honoured)
set -euo pipefail
cd "$(dirname "$0")/../.."
count=${1:-500}
program=$(realpath "${MAPPENLUPE_BUILD_DIR:-build}/src/app/mappenlupe")
work=$(mktemp -d "${TMPDIR:-/tmp}/mappenlupe-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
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
for i in $(seq -w 1 "$count"); do cp "$work/books/Klein.xls" "$work/books/Mappe$i.xls"; done

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $count workbooks"
# Each element of the JSON array ends with a line "  }" or "  },": then the workbook is done and
# the engine's resident memory is read from /proc.
measure() {
  /usr/bin/python3 - "$work" "$program" "$@" <<'PY'
import os, subprocess, sys, time
work, program, label, *options = sys.argv[1:]
books = sorted(os.path.join(work, "books", f) for f in os.listdir(os.path.join(work, "books"))
               if f.startswith("Mappe"))

def engine_rss_mb():
    total = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmd = f.read()
            if b"soffice.bin" in cmd and work.encode() in cmd:
                with open(f"/proc/{pid}/statm") as f:
                    total += int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
        except OSError:
            pass
    return total / 2**20

start = last = time.monotonic()
rows = []
proc = subprocess.Popen([program, "inventory", *options, *books], stdout=subprocess.PIPE,
                        stderr=subprocess.DEVNULL)
for line in proc.stdout:
    if line.rstrip(b",\n") == b"  }":
        now = time.monotonic()
        rows.append((now - last, engine_rss_mb()))
        last = now
proc.wait()
print(f"{label}: exit {proc.returncode}, {len(rows)} workbooks, {time.monotonic() - start:.1f} s in all")
print("   workbook   time/ms   engine RSS/MB")
for i, (seconds, rss) in enumerate(rows, 1):
    if i == 1 or i % 50 == 0:
        print(f"   {i:8d}  {seconds * 1000:8.0f}  {rss:10.0f}")
def mean(values):
    return sum(values) / max(len(values), 1)
head, tail = rows[1:51], rows[-50:]
print(f"   mean time 2-51: {mean([t for t, _ in head]) * 1000:.0f} ms, last 50: "
      f"{mean([t for t, _ in tail]) * 1000:.0f} ms; engine RSS 2-51: "
      f"{mean([r for _, r in head]):.0f} MB, last 50: {mean([r for _, r in tail]):.0f} MB, "
      f"peak {max(r for _, r in rows):.0f} MB")
PY
}
measure "recycled (defaults)"
measure "never recycled" --recycle-after 0 --recycle-above 0
