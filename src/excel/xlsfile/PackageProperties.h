#pragma once

#include "DocumentProperties.h"

#include <QByteArray>

namespace xlsfile {

// The document properties of a package's parts, each read into properties:
// the core properties (docProps/core.xml: title, creator, last modified by, created, modified),
// the extended ones (docProps/app.xml: application, company) and an OpenDocument's meta.xml
// (title, initial creator, creator, creation date, date, generator). Throw FormatError for XML
// that is not well-formed.
void readCoreProperties(const QByteArray& xml, DocumentProperties& properties);
void readExtendedProperties(const QByteArray& xml, DocumentProperties& properties);
void readOpenDocumentMeta(const QByteArray& xml, DocumentProperties& properties);

} // namespace xlsfile
