#pragma once

#include "Adapter.h"
#include "SheetObjects.h"

namespace lo {

class Document;

// A chart sheet, as a member of Sheets and of Charts: the sheet (no cells) and its chart.
class ChartSheetObject : public Adapter<ChartSheetObject>, public SheetBase {
public:
    using SheetBase::session;
    using SheetBase::SheetBase;

    excel::Variant chartType(excel::Args&);
    excel::Variant hasTitle(excel::Args&);
    excel::Variant chartTitle(excel::Args&);
    excel::Variant seriesCollection(excel::Args& args);

    static constexpr Member kMembers[] = {
        {"Name", &ChartSheetObject::name},
        {"CodeName", &ChartSheetObject::codeName},
        {"Visible", &ChartSheetObject::visible, &ChartSheetObject::setVisible},
        {"Activate", &ChartSheetObject::activate},
        {"Unprotect", &ChartSheetObject::unprotect},
        {"Parent", &ChartSheetObject::parent},
        {"Index", &ChartSheetObject::index},
        {"ChartType", &ChartSheetObject::chartType},
        {"HasTitle", &ChartSheetObject::hasTitle},
        {"ChartTitle", &ChartSheetObject::chartTitle},
        {"SeriesCollection", &ChartSheetObject::seriesCollection},
        {"Shapes", &ChartSheetObject::drawings<DrawingCollection::Shapes>},
        {"ChartObjects", &ChartSheetObject::drawings<DrawingCollection::ChartObjects>},
        {"OLEObjects", &ChartSheetObject::drawings<DrawingCollection::OleObjects>},
        {"DrawingObjects", &ChartSheetObject::drawings<DrawingCollection::DrawingObjects>},
    };
};

// Chart.ChartTitle, and ChartTitle.Characters: the title's text.
class ChartTitleObject : public Adapter<ChartTitleObject> {
public:
    ChartTitleObject(std::shared_ptr<Document> document, QString text)
        : m_document(std::move(document)), m_text(std::move(text)) {}
    Session& session() const;

    excel::Variant text(excel::Args&) { return m_text; }
    excel::Variant characters(excel::Args&);

    static constexpr Member kMembers[] = {
        {"Text", &ChartTitleObject::text},
        {"Caption", &ChartTitleObject::text},
        {"Characters", &ChartTitleObject::characters},
    };

private:
    std::shared_ptr<Document> m_document;
    QString m_text;
};

// Chart.SeriesCollection: the series in plot order, each answering Formula.
class SeriesCollectionObject : public Adapter<SeriesCollectionObject> {
public:
    SeriesCollectionObject(std::shared_ptr<Document> document, std::vector<QString> formulas)
        : m_document(std::move(document)), m_formulas(std::move(formulas)) {}
    Session& session() const;

    excel::Variant count(excel::Args&) { return static_cast<int>(m_formulas.size()); }
    excel::Variant item(excel::Args& args);

    static constexpr Member kMembers[] = {
        {"Count", &SeriesCollectionObject::count},
        {"Item", &SeriesCollectionObject::item},
    };

private:
    std::shared_ptr<Document> m_document;
    std::vector<QString> m_formulas;
};

class SeriesObject : public Adapter<SeriesObject> {
public:
    SeriesObject(std::shared_ptr<Document> document, QString formula)
        : m_document(std::move(document)), m_formula(std::move(formula)) {}
    Session& session() const;

    excel::Variant formula(excel::Args&) { return m_formula; }

    static constexpr Member kMembers[] = {
        {"Formula", &SeriesObject::formula},
    };

private:
    std::shared_ptr<Document> m_document;
    QString m_formula;
};

} // namespace lo
