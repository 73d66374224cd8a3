#pragma once

#include <memory>
#include <vector>

namespace lo {

class Document;

// The workbooks open through one Application object, in the order opened, and Application's own
// switches. The active workbook is the one opened, added or activated last, after a Close of it
// the one opened last of the rest; a document that was closed drops out on the next look.
class OpenWorkbooks {
public:
    std::vector<std::shared_ptr<Document>> documents() const;
    void add(std::shared_ptr<Document> document);
    std::shared_ptr<Document> active() const;
    int nextBlankNumber() { return ++m_blankCount; }

    // Closes every workbook without saving.
    void closeAll();
    // Drops every remote reference (the engine is going).
    void releaseAll();

    bool displayAlerts = true;
    bool visible = false;

private:
    void forgetClosed() const;

    mutable std::vector<std::shared_ptr<Document>> m_documents;
    int m_blankCount = 0;
};

} // namespace lo
