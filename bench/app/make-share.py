#!/usr/bin/python3
"""Makes a share of COUNT files from a few fixture workbooks, as shares are: copies of the same
bytes in other folders, versions (the same name, another content), small and larger workbooks in
the formats a share holds, and some files that only carry a workbook's name.

  make-share.py FIXTURES OUT COUNT [--copies FRACTION] [--only-xls]

FIXTURES holds Klein, Mittel and Gross as .xls and .xlsx (the .xls with the number 1234.5678 in
a cell, the .xlsx's first sheet likewise): a version is a fixture with that number changed, so
that every version is a workbook of its own content. FRACTION of the files are copies of others
(default 0.4); the rest are versions. With --only-xls every file is an .xls workbook (for the
deep pass). Prints how many files, distinct contents and bytes it made.
"""
import hashlib
import io
import os
import random
import struct
import sys
import zipfile

MARK = 1234.5678
SIZES = ["Klein"] * 6 + ["Mittel"] * 3 + ["Gross"]
FOLDERS = ["Vertrieb", "Einkauf", "Personal", "Controlling", "Archiv/2019", "Archiv/2020",
           "Projekte/Alpha", "Projekte/Beta", "Users/amueller/Documents", "Users/bschulz/Desktop"]


def xls_version(original, n):
    marked = struct.pack("<d", MARK)
    assert original.count(marked) == 1, "the fixture holds the mark once"
    return original.replace(marked, struct.pack("<d", MARK + n))


def xlsx_version(original, n):
    out = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(original)) as source, \
            zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as target:
        for item in source.infolist():
            data = source.read(item.filename)
            if item.filename == "xl/worksheets/sheet1.xml":
                data = data.replace(repr(MARK).encode(), repr(MARK + n).encode(), 1)
            target.writestr(item, data)
    return out.getvalue()


def main():
    fixtures, out, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    copies = float(sys.argv[sys.argv.index("--copies") + 1]) if "--copies" in sys.argv else 0.4
    only_xls = "--only-xls" in sys.argv
    rng = random.Random(31)
    originals = {(size, suffix): open(os.path.join(fixtures, f"{size}.{suffix}"), "rb").read()
                 for size in ("Klein", "Mittel", "Gross") for suffix in ("xls", "xlsx")}
    others = [b"<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><body><table><tr>"
              b"<td>Export</td></tr></table></body></html>",
              "Kunde;Betrag\r\nMeier;12,50\r\n".encode("cp1252")]
    made = []  # (relative path, bytes)
    versions = 0
    for i in range(count):
        folder = rng.choice(FOLDERS)
        if made and rng.random() < copies:
            source_path, data = rng.choice(made)
            name = os.path.basename(source_path)
        elif not only_xls and rng.random() < 0.03:
            data = rng.choice(others)
            name = f"Export{i:05d}.xls"
        else:
            size = rng.choice(SIZES)
            suffix = "xls" if only_xls or rng.random() < 0.7 else "xlsx"
            versions += 1
            maker = xls_version if suffix == "xls" else xlsx_version
            data = maker(originals[(size, suffix)], versions)
            # Every third version takes the name of one before it: a version family.
            name = f"{size}{versions // 3:05d}.{suffix}"
        path = os.path.join(folder, f"{i:05d}", name) if any(p == os.path.join(folder, name)
                                                               for p, _ in made) else \
            os.path.join(folder, name)
        made.append((path, data))
    total = 0
    contents = set()
    for path, data in made:
        target = os.path.join(out, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)
        total += len(data)
        contents.add(hashlib.sha256(data).hexdigest())
    print(f"{len(made)} files, {len(contents)} distinct contents, {total / 2**20:.1f} MB")


if __name__ == "__main__":
    main()
