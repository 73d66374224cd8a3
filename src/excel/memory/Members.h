#pragma once

#include "Object.h"

#include <vector>

// The member tables: what each kind of object answers. Each group lives in its own file.
namespace memengine {

using MemberTable = std::vector<Member>;

const MemberTable& membersOf(Kind kind);

// ApplicationMembers.cpp
const MemberTable& applicationMembers();
const MemberTable& workbooksMembers();
const MemberTable& windowMembers();
const MemberTable& paneMembers();
// WorkbookMembers.cpp
const MemberTable& workbookMembers();
// SheetMembers.cpp
const MemberTable& worksheetMembers();
const MemberTable& chartSheetMembers();
const MemberTable& dialogSheetMembers();
const MemberTable& outlineMembers();
const MemberTable& chartTitleMembers();
const MemberTable& charactersMembers();
const MemberTable& seriesMembers();
const MemberTable& shapeMembers();
const MemberTable& controlMembers();
// RangeMembers.cpp
const MemberTable& rangeMembers();
const MemberTable& rangeRowsMembers();
const MemberTable& rangeColumnsMembers();
const MemberTable& validationMembers();
const MemberTable& nameMembers();
// Collections.cpp
const MemberTable& collectionMembers();
const MemberTable& itemMembers();
// Count and Item of any collection object (also Workbooks and References).
excel::Variant collectionCount(Ctx& ctx);
excel::Variant collectionItem(Ctx& ctx);
// A collection member of any object: the table's spelling names the collection ("Shapes").
excel::Variant collectionMember(Ctx& ctx);
// VbaMembers.cpp
const MemberTable& vbProjectMembers();
const MemberTable& referencesMembers();
const MemberTable& referenceMembers();
const MemberTable& componentMembers();
const MemberTable& codeModuleMembers();

// Paths and objects shared by the tables.

// The call-log path of a described node: "Application", "[Mappe1.xls]", "[Mappe1.xls]Tabelle1",
// "[Mappe1.xls]Tabelle1.Shapes(2)", "[Mappe1.xls].Names(1)", ...
QString pathOf(const Node& node);
// The automation object of a node viewed as its own kind (or as view).
excel::Variant objectOf(Ctx& ctx, const NodePtr& node);
excel::Variant objectOf(Ctx& ctx, const NodePtr& node, Kind view);
// A range on a sheet.
excel::Variant rangeOf(Ctx& ctx, const NodePtr& sheet, const excel::CellArea& area);
// A collection of owner, named as the member table spells it ("Shapes").
excel::Variant collectionOf(Ctx& ctx, const NodePtr& owner, const QString& name);

// The workbook a node belongs to, or nullptr.
Node* workbookOf(Node* node);
// The grid of the sheets of the workbook a node belongs to.
excel::Grid gridOf(const Node& node);

// The application's active workbook, or nullptr when none is open.
NodePtr activeWorkbook(Instance& instance);

} // namespace memengine
