#pragma once

#include <memory>
#include <QString>

namespace lo {

class Document;
class OpenWorkbooks;
class Session;

// Workbooks.Open: checks the file with the file reader, loads a private copy of it (the user's
// file is never opened for writing and no lock file appears beside it), hidden, with macros
// off, links not updated and every dialog refused. Raises AutomationError with a German message.
std::shared_ptr<Document> openWorkbook(Session& session, OpenWorkbooks& workbooks,
                                       const QString& path);
// Workbooks.Add: a blank hidden workbook.
std::shared_ptr<Document> addWorkbook(Session& session, OpenWorkbooks& workbooks);

} // namespace lo
