#pragma once

#include "XlsFacts.h"

#include <QByteArrayView>

namespace xlsfile {

struct VbaDirModule {
    QString name;
    QString streamName;
    quint32 sourceOffset = 0; // where the compressed source starts in the module stream
    bool procedural = false;  // MODULETYPE 0x21; 0x22 is a document, class or designer module
};

// The decompressed VBA/dir stream: project code page, references in order, modules in order.
struct VbaDir {
    int codePage = 1252;
    QList<ReferenceFact> references;
    QList<VbaDirModule> modules;
};

// Throws FormatError.
VbaDir parseVbaDir(QByteArrayView decompressed);

} // namespace xlsfile
