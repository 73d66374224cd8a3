#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Workbook descriptions of the in-memory engine, which opens a file by reading it as one. The
// full one fills every list and the protocol.
namespace inventoryBooks {

inline const QByteArray kFull = R"json({
  "sheets": [
    {"name": "Tabelle1",
     "cells": {"B2": 12, "C2": "Text", "D2": {"formula": "=B2*2", "value": 24},
               "D5": {"formula": "=1/0", "value": {"error": "#DIV/0!"}},
               "B3": {"value": 1.5, "validation": {"type": 1, "formula1": "1", "formula2": "10"}}},
     "shapes": [{"name": "Rechteck 1", "left": 10, "top": 20, "width": 100, "height": 50},
                {"name": "Schaltfläche 1", "control": "Button", "caption": "Los",
                 "onAction": "Modul1.Los", "left": 48.75, "top": 12.5, "width": 60,
                 "height": 20}]},
    {"name": "Versteckt", "visible": 0, "cells": {"A1": 1}},
    {"name": "Geschützt", "password": "geheim",
     "cells": {"A1": {"formula": "=NA()", "value": {"error": "#N/A"}}}},
    {"name": "Diagramm1", "type": "chart", "chartType": 4, "title": "Umsatz",
     "series": ["=SERIES(Tabelle1!$B$1,,Tabelle1!$B$2:$B$5,1)"]}
  ],
  "names": [{"name": "Preis", "refersTo": "=Tabelle1!$B$2"}],
  "vbProject": {"components": [{"name": "Modul1", "type": 1,
                                "code": "Option Explicit\r\nSub Los()\r\nEnd Sub"}]}
})json";

inline const QByteArray kSmall = R"json({"sheets": [{"name": "Blatt", "cells": {"A1": 1,
    "A2": {"formula": "=A1+1", "value": 2}}}]})json";

inline QString write(const QDir& dir, const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace inventoryBooks
