#pragma once

#include "DocumentProperties.h"

#include <QByteArrayView>

namespace xlsfile {

// Reads the properties of a compound file's property set stream ("\005SummaryInformation" or
// "\005DocumentSummaryInformation") into properties: title, author, last saved by, created,
// last saved, application name, company. Sets of other kinds and unknown properties are passed
// over; texts come in the set's code page (or UTF-16). Throws FormatError for a stream that is
// no property set or whose sizes point outside it.
void readPropertySet(QByteArrayView stream, DocumentProperties& properties);

} // namespace xlsfile
