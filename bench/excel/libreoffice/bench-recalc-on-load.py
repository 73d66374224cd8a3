#!/usr/bin/python3
"""Does LibreOffice recalculate an .xls on loading, can that be switched off, and what does it cost?

Loads a workbook of 100,000 formulas (built once with the test fixture builder) in a private
soffice.bin, with the profile as the engine writes it and with Calc's recalculation-on-load
options (OOXMLRecalcMode, ODFRecalcMode) set to "never"; prints the load times, whether a saved
result that LibreOffice computes otherwise survives the load, and what a full recalculation
(calculateAll) of the loaded workbook costs.

usage: bench-recalc-on-load.py [folder for the workbooks, default /tmp/mappenlupe-bench-recalc]
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue

HERE = os.path.dirname(os.path.abspath(__file__))
BUILDER = os.path.join(HERE, "..", "..", "..", "tests", "fixtures", "build_fixtures.py")
SOFFICE = "/usr/lib/libreoffice/program/soffice.bin"
ROUNDS = 3

FIRST_ROW = ["=ROW()", "=A1*2", "=SUM(A1:B1)", "=IF(A1>5;\"groß\";\"klein\")", "=$Daten.$B$1+A1",
             "=IF(MOD(A1;50)=0;1/0;A1/7)", "=B1>10", "=VLOOKUP(MOD(A1;5);$Daten.$A$1:$B$3;2;0)",
             "=CONCATENATE(\"Z\";A1)", "=ROUND(B1/3;2)"]
SPEC = {"workbooks": [
    {"file": "Formeln-100000.xls", "sheets": [
        {"name": "Formeln", "blocks": [{"at": "A1", "rows": [FIRST_ROW], "fillTo": 10000}]},
        {"name": "Daten", "cells": {"A1": 1, "A2": 2, "A3": 3, "B1": 10, "B2": 20, "B3": 30}}]},
    {"file": "Gespeichert.xls", "builder": "writeexcel", "sheets": [
        {"name": "Daten", "cells": {"A1": 1, "B1": {"formula": "=A1*2", "cached": "99"}}}]}]}

NEVER = "".join(
    '<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="%s" '
    'oor:op="fuse"><value>1</value></prop></item>' % name
    for name in ("OOXMLRecalcMode", "ODFRecalcMode"))


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


class Office:
    def __init__(self, settings):
        self.profile = tempfile.mkdtemp(prefix="bench-recalc-")
        os.makedirs(os.path.join(self.profile, "user"))
        with open(os.path.join(self.profile, "user", "registrymodifications.xcu"), "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<oor:items '
                    'xmlns:oor="http://openoffice.org/2001/registry" '
                    'xmlns:xs="http://www.w3.org/2001/XMLSchema" '
                    'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">%s</oor:items>\n'
                    % settings)
        pipe = "bench-recalc-%d" % os.getpid()
        self.args = [SOFFICE, "--headless", "--invisible", "--nologo", "--norestore",
                     "--nodefault", "--nolockcheck",
                     "-env:UserInstallation=" + uno.systemPathToFileUrl(self.profile),
                     "--accept=pipe,name=%s;urp;" % pipe]
        self.env = dict(os.environ, LC_ALL="C.UTF-8")
        self.process = subprocess.Popen(self.args, env=self.env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        for _ in range(600):
            try:
                context = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                if self.process.poll() is not None:  # the first start only makes the profile
                    self.process = subprocess.Popen(self.args, env=self.env,
                                                    stdin=subprocess.DEVNULL,
                                                    stdout=subprocess.DEVNULL,
                                                    stderr=subprocess.DEVNULL)
                time.sleep(0.1)
        else:
            sys.exit("no LibreOffice")
        self.desktop = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", context)

    def load(self, path):
        start = time.monotonic()
        document = self.desktop.loadComponentFromURL(
            uno.systemPathToFileUrl(path), "_blank", 0,
            (prop("Hidden", True), prop("FilterName", "MS Excel 97"),
             prop("MacroExecutionMode", 0), prop("UpdateDocMode", 0)))
        return document, time.monotonic() - start

    def close(self):
        try:
            self.desktop.terminate()
        except Exception:
            pass
        self.process.wait(30)
        shutil.rmtree(self.profile, ignore_errors=True)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/tmp/mappenlupe-bench-recalc"
    big = os.path.join(folder, "Formeln-100000.xls")
    saved = os.path.join(folder, "Gespeichert.xls")
    if not (os.path.exists(big) and os.path.exists(saved)):
        os.makedirs(folder, exist_ok=True)
        spec = os.path.join(folder, "spec.json")
        with open(spec, "w") as f:
            json.dump(SPEC, f)
        print("building the workbooks once ...")
        subprocess.run(["/usr/bin/python3", BUILDER, spec, folder], check=True)
    for label, settings in (("as the engine starts it", ""),
                            ("recalculation on load: never", NEVER)):
        office = Office(settings)
        times, recalc = [], []
        for _ in range(ROUNDS):
            document, seconds = office.load(big)
            times.append(seconds)
            start = time.monotonic()
            document.calculateAll()
            recalc.append(time.monotonic() - start)
            document.close(True)
        document, _ = office.load(saved)
        value = document.Sheets.getByIndex(0).getCellByPosition(1, 0).getValue()
        document.close(True)
        office.close()
        print("%-30s load of 100,000 formulas %s s (median %.2f s); calculateAll %s s; "
              "=A1*2 saved as 99 reads %g"
              % (label, " ".join("%.2f" % t for t in times), sorted(times)[ROUNDS // 2],
                 " ".join("%.2f" % t for t in recalc), value))


if __name__ == "__main__":
    main()
