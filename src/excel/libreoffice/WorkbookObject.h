#pragma once

#include "Adapter.h"
#include "XlsFacts.h"

#include <optional>

namespace lo {

class Document;

// Workbook: one open document.
class WorkbookObject : public Adapter<WorkbookObject> {
public:
    explicit WorkbookObject(std::shared_ptr<Document> document) : m_document(std::move(document)) {}
    Session& session() const;

    excel::Variant name(excel::Args&);
    excel::Variant sheets(excel::Args& args);
    excel::Variant worksheets(excel::Args& args);
    excel::Variant charts(excel::Args& args);
    excel::Variant dialogSheets(excel::Args& args);
    excel::Variant activeSheet(excel::Args&);
    excel::Variant names(excel::Args& args);
    excel::Variant modules(excel::Args&);
    excel::Variant customViews(excel::Args&);
    excel::Variant windows(excel::Args&);
    excel::Variant publishObjects(excel::Args&);
    excel::Variant vbProject(excel::Args&);
    excel::Variant activate(excel::Args&);
    excel::Variant close(excel::Args&);
    excel::Variant saved(excel::Args&);
    void setSaved(const excel::Args&, const excel::Variant& value);

    static constexpr Member kMembers[] = {
        {"Sheets", &WorkbookObject::sheets},
        {"Name", &WorkbookObject::name},
        {"ActiveSheet", &WorkbookObject::activeSheet},
        {"Names", &WorkbookObject::names},
        {"Worksheets", &WorkbookObject::worksheets},
        {"Charts", &WorkbookObject::charts},
        {"DialogSheets", &WorkbookObject::dialogSheets},
        {"Modules", &WorkbookObject::modules},
        {"CustomViews", &WorkbookObject::customViews},
        {"Windows", &WorkbookObject::windows},
        {"PublishObjects", &WorkbookObject::publishObjects},
        {"VBProject", &WorkbookObject::vbProject},
        {"Activate", &WorkbookObject::activate},
        {"Close", &WorkbookObject::close},
        {"Saved", &WorkbookObject::saved, &WorkbookObject::setSaved},
    };

private:
    std::shared_ptr<Document> m_document;
};

// Sheets, Worksheets, Charts, DialogSheets: the document's sheets in tab order, all of them or
// those of one kind (the kind comes from the file; LibreOffice loads every sheet as a spreadsheet).
class SheetsObject : public Adapter<SheetsObject> {
public:
    SheetsObject(std::shared_ptr<Document> document, std::optional<xlsfile::SheetKind> kind)
        : m_document(std::move(document)), m_kind(kind) {}
    Session& session() const;

    excel::Variant count(excel::Args&);
    excel::Variant item(excel::Args& args);

    static constexpr Member kMembers[] = {
        {"Count", &SheetsObject::count},
        {"Item", &SheetsObject::item},
    };

private:
    std::vector<int> members() const; // sheet indices of this collection

    std::shared_ptr<Document> m_document;
    std::optional<xlsfile::SheetKind> m_kind;
};

excel::Variant workbookObject(std::shared_ptr<Document> document);
// The adapter for the sheet at that index (0-based): a worksheet, or a chart sheet.
excel::Variant sheetObject(std::shared_ptr<Document> document, int index);

} // namespace lo
