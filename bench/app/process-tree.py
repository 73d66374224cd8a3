#!/usr/bin/python3
"""Runs a command and prints, as one JSON line on standard error, what its process tree cost:
wall seconds, peak resident memory of the whole tree, and CPU seconds split into the engine
(soffice.bin) and the rest (our processes). The engine's share is sampled every 0.1 s from /proc
(the last tenth of a second of each engine is missed); the total comes from the kernel.

    process-tree.py COMMAND [ARG...]
"""

import json
import os
import resource
import subprocess
import sys
import time

TICK = os.sysconf("SC_CLK_TCK")
PAGE = os.sysconf("SC_PAGE_SIZE")


def processes():
    """pid -> (ppid, name, cpu ticks, resident bytes)"""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
            with open(f"/proc/{entry}/statm") as f:
                resident = int(f.read().split()[1]) * PAGE
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        found[int(entry)] = (int(fields[1]), name, int(fields[11]) + int(fields[12]), resident)
    return found


def tree(root, found):
    members = {root}
    changed = True
    while changed:
        changed = False
        for pid, (ppid, *_rest) in found.items():
            if ppid in members and pid not in members:
                members.add(pid)
                changed = True
    return members


start = time.monotonic()
child = subprocess.Popen(sys.argv[1:])
peak = 0
engine_ticks = {}
while child.poll() is None:
    found = processes()
    members = tree(child.pid, found)
    peak = max(peak, sum(found[p][3] for p in members if p in found))
    for pid in members:
        if pid in found and found[pid][1] == "soffice.bin":
            engine_ticks[pid] = found[pid][2]
    time.sleep(0.1)
wall = time.monotonic() - start
# Every process below was waited for by its parent, so the child's usage holds them all.
children = resource.getrusage(resource.RUSAGE_CHILDREN)
total = children.ru_utime + children.ru_stime
engine = sum(engine_ticks.values()) / TICK
json.dump({"status": child.returncode, "wall": round(wall, 2), "peak_mb": round(peak / 2**20),
           "cpu_engine": round(engine, 1), "cpu_ours": round(max(0.0, total - engine), 1)},
          sys.stderr)
sys.stderr.write("\n")
sys.exit(child.returncode)
