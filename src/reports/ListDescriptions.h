#pragma once

#include "ReportList.h"

#include <QString>
#include <QStringList>
#include <vector>

class CellWalkProgress;
class LocateContext;
class ReportContext;

// The seven lists, in the order of the window's tabs and of the exports.
enum class ListId { Namen, Vba, Controls, Shapes, Charts, Formeln, Validationen };

// Everything outside a list's own unit needs to know of it: the window builds its tabs from this,
// the open chain and the cell list runs fill the lists by it, the exports name them by it. A new
// list is its unit and one entry in listDescriptions().
struct ListDescription {
    ListId id;
    // The list's name in the JSON inventory and in the CSV files' names.
    QString exportKey;
    QString tabCaption;
    QString title;
    std::vector<ReportList::Column> (*columns)();
    // The sort group's entries; the chosen index goes to sortKey.
    QStringList sortOrders;
    ReportList::SortKey (*sortKey)(int order);

    // Filled by the open command, after the general report in ascending openStep, under the
    // progress subtitle openSubtitle; nullptr when the open command leaves the list alone.
    void (*fill)(ReportContext& ctx, ReportList& list) = nullptr;
    int openStep = 0;
    const char* openSubtitle = nullptr;

    // Filled instead by its own long run over every used cell, titled runTitle (the button's
    // caption and the progress title); nullptr for none.
    void (*cellWalk)(ReportContext& ctx, ReportList& list, CellWalkProgress& progress) = nullptr;
    QString runTitle = {};

    // The double click; nullptr for none.
    void (*locate)(LocateContext& ctx, const ReportList& list, int selectedRow) = nullptr;
    // The column whose text the list's pop-up entry parseCaption hands to the parser window;
    // -1 for no pop-up.
    int parseColumn = -1;
    QString parseCaption = {};

    // The window's object names for the tab's widgets (nullptr where the tab has none).
    struct WindowNames {
        const char* tab;
        const char* title;
        const char* sortGroup;
        const char* view;
        const char* runButton = nullptr;
        const char* runWarning = nullptr;
        const char* popupMenu = nullptr;
        const char* parseAction = nullptr;
    } window;
};

// All lists in ListId order.
const std::vector<ListDescription>& listDescriptions();
const ListDescription& listDescription(ListId id);
