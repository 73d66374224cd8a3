#include "Loader.h"

#include "A1Text.h"
#include "CodeModuleText.h"
#include "ErrorCode.h"
#include "FormControls.h"
#include "Members.h"

#include <cmath>
#include <limits>
#include <QFileInfo>
#include <QJsonArray>

namespace memengine {

using excel::Variant;

namespace {

bool isWhole(double d) {
    return d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() &&
           d == std::floor(d);
}

[[noreturn]] void invalid(const QString& where, const QString& what) {
    throw DescriptionError(QStringLiteral("%1: %2").arg(where, what));
}

// Reads the members of one JSON object; a member of the wrong type is an error, a missing one
// gives the fallback.
class Reader {
public:
    Reader(const QJsonObject& object, QString where)
        : m_object(object), m_where(std::move(where)) {}

    const QString& where() const { return m_where; }
    bool has(const char* key) const { return m_object.contains(QLatin1String(key)); }
    QJsonValue value(const char* key) const { return m_object.value(QLatin1String(key)); }

    QString text(const char* key, const QString& fallback = QString()) const {
        const QJsonValue v = value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isString())
            wrong(key, "ein Text");
        return v.toString();
    }
    double number(const char* key, double fallback) const {
        const QJsonValue v = value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble())
            wrong(key, "eine Zahl");
        return v.toDouble();
    }
    int integer(const char* key, int fallback) const {
        const QJsonValue v = value(key);
        if (v.isUndefined())
            return fallback;
        const double d = v.toDouble();
        if (!v.isDouble() || !isWhole(d))
            wrong(key, "eine ganze Zahl");
        return static_cast<int>(d);
    }
    bool flag(const char* key, bool fallback) const {
        const QJsonValue v = value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            wrong(key, "true oder false");
        return v.toBool();
    }
    QJsonArray array(const char* key) const {
        const QJsonValue v = value(key);
        if (!v.isUndefined() && !v.isArray())
            wrong(key, "eine Liste");
        return v.toArray();
    }
    QJsonObject object(const char* key) const {
        const QJsonValue v = value(key);
        if (!v.isUndefined() && !v.isObject())
            wrong(key, "ein Objekt");
        return v.toObject();
    }

private:
    [[noreturn]] void wrong(const char* key, const char* what) const {
        invalid(m_where,
                QStringLiteral("\"%1\" muss %2 sein").arg(QLatin1String(key), QLatin1String(what)));
    }

    QJsonObject m_object;
    QString m_where;
};

QJsonObject objectAt(const QJsonArray& array, qsizetype i, const QString& where) {
    if (!array.at(i).isObject())
        invalid(where, QStringLiteral("Eintrag %1 muss ein Objekt sein").arg(i + 1));
    return array.at(i).toObject();
}

NodePtr adopt(Node* parent, Kind kind) {
    auto node = std::make_shared<Node>(kind);
    node->parent = parent;
    return node;
}

QList<FailRule> loadRules(const Reader& owner) {
    QList<FailRule> rules;
    const QJsonArray array = owner.array("fail");
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString where = owner.where() + QStringLiteral(", Fehlerregel %1").arg(i + 1);
        const Reader r(objectAt(array, i, where), where);
        FailRule rule;
        rule.member = r.text("member").toLower().split(QLatin1Char('.'));
        if (rule.member.contains(QString()))
            invalid(where, QStringLiteral("\"member\" fehlt oder ist unvollständig"));
        const QJsonValue calls = r.value("calls");
        const QJsonArray numbers = calls.isDouble() ? QJsonArray{calls} : r.array("calls");
        for (const QJsonValue& n : numbers) {
            if (!n.isDouble() || !isWhole(n.toDouble()) || n.toDouble() < 1)
                invalid(where, QStringLiteral("\"calls\" muss Aufrufnummern ab 1 enthalten"));
            rule.calls.append(static_cast<int>(n.toDouble()));
        }
        const QString on = r.text("on", QStringLiteral("any"));
        if (on == QLatin1String("get"))
            rule.access = FailRule::Access::Get;
        else if (on == QLatin1String("put"))
            rule.access = FailRule::Access::Put;
        else if (on != QLatin1String("any"))
            invalid(where, QStringLiteral("\"on\" muss get, put oder any sein"));
        rule.message = r.text("message");
        rule.lost = r.flag("lost", false);
        rules.append(rule);
    }
    return rules;
}

void loadCounts(Node& node, const Reader& r) {
    const QJsonObject counts = r.object("counts");
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        const double n = it.value().toDouble(-1);
        if (!it.value().isDouble() || !isWhole(n) || n < 0)
            invalid(
                r.where(),
                QStringLiteral("Anzahl für \"%1\" muss eine ganze Zahl ab 0 sein").arg(it.key()));
        node.counts.insert(it.key().toLower(), static_cast<int>(n));
    }
}

Variant valueOf(const QJsonValue& v, const QString& where) {
    switch (v.type()) {
    case QJsonValue::Null:
        return Variant();
    case QJsonValue::Bool:
        return Variant(v.toBool());
    case QJsonValue::Double:
        return Variant(v.toDouble());
    case QJsonValue::String:
        return Variant(v.toString());
    case QJsonValue::Object: {
        const QJsonValue error = v.toObject().value(QLatin1String("error"));
        const int code = error.isString()               ? excel::errorCode(error.toString())
                         : isWhole(error.toDouble(0.5)) ? static_cast<int>(error.toDouble())
                                                        : 0;
        if (excel::errorText(code).isEmpty())
            invalid(where, QStringLiteral("unbekannter Fehlerwert"));
        return Variant::error(code);
    }
    default:
        invalid(where, QStringLiteral(
                           "Wert muss Zahl, Text, true/false, null oder {\"error\": ...} sein"));
    }
}

// What a constant shows as its formula and as its text.
QString constantText(const Variant& value) {
    switch (value.kind()) {
    case Variant::Kind::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case Variant::Kind::Boolean:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Variant::Kind::Text:
        return value.toString();
    case Variant::Kind::Error:
        return excel::errorText(value.errorCode());
    default:
        return QString();
    }
}

NodePtr loadCell(Node& sheet, const QString& key, const QJsonValue& description) {
    const QString where = sheet.text("name") + QLatin1Char('!') + key;
    const auto area = excel::parseA1(key, gridOf(sheet));
    if (!area || !area->isCell())
        invalid(where, QStringLiteral("ungültige Zelladresse"));
    NodePtr cell = adopt(&sheet, Kind::Cell);
    cell->set("row", area->firstRow);
    cell->set("column", area->firstColumn);
    cell->set("numberformat", QStringLiteral("General"));
    if (!description.isObject()) {
        if (description.isString() && description.toString().startsWith(QLatin1Char('='))) {
            cell->set("formula", description.toString());
        } else {
            const Variant value = valueOf(description, where);
            cell->set("value", value);
            cell->set("formula", constantText(value));
            cell->set("text", constantText(value));
        }
        return cell;
    }
    const Reader r(description.toObject(), where);
    const Variant value = r.has("value") ? valueOf(r.value("value"), where) : Variant();
    cell->set("value", value);
    cell->set("formula", r.text("formula", constantText(value)));
    cell->set("text", r.text("text", constantText(value)));
    cell->set("numberformat", r.text("numberFormat", QStringLiteral("General")));
    if (r.has("validation")) {
        const Reader v(r.object("validation"), where + QStringLiteral(", validation"));
        const int type = v.integer("type", 0);
        if (type < 0 || type > 7)
            invalid(v.where(), QStringLiteral("\"type\" muss zwischen 0 und 7 liegen"));
        cell->set("validationtype", type);
        cell->set("formula1", v.text("formula1"));
        cell->set("formula2", v.text("formula2"));
    }
    cell->fails = loadRules(r);
    return cell;
}

void loadSizes(QMap<int, double>& sizes, const QJsonObject& object, bool columns,
               const excel::Grid& grid, const QString& where) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        int index = 0;
        if (columns) {
            const auto area = excel::parseA1(it.key() + QLatin1Char('1'), grid);
            index = area && area->isCell() ? area->firstColumn : 0;
        } else {
            bool ok = false;
            index = it.key().toInt(&ok);
            index = ok && index >= 1 && index <= grid.rows ? index : 0;
        }
        if (index == 0 || !it.value().isDouble() || it.value().toDouble() < 0)
            invalid(where, QStringLiteral("ungültige Größe für \"%1\"").arg(it.key()));
        sizes.insert(index, it.value().toDouble());
    }
}

void loadShapes(Node& sheet, const Reader& r) {
    const QJsonArray shapes = r.array("shapes");
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        const QString where = r.where() + QStringLiteral(", Form %1").arg(i + 1);
        const Reader s(objectAt(shapes, i, where), where);
        NodePtr shape = adopt(&sheet, Kind::Shape);
        shape->set("name", s.text("name", QStringLiteral("Form %1").arg(i + 1)));
        shape->set("left", s.number("left", 0));
        shape->set("top", s.number("top", 0));
        shape->set("width", s.number("width", 0));
        shape->set("height", s.number("height", 0));
        if (s.has("control")) {
            const QString control = canonicalControlKind(s.text("control"));
            if (control.isEmpty())
                invalid(
                    where,
                    QStringLiteral("unbekannte Steuerelementart \"%1\"").arg(s.text("control")));
            shape->set("control", control);
        }
        shape->set("caption", s.text("caption"));
        shape->set("onaction", s.text("onAction"));
        if (s.has("bottomRightCell")) {
            const excel::Grid grid = gridOf(sheet);
            const auto cell = excel::parseA1(s.text("bottomRightCell"), grid);
            if (!cell || !cell->isCell())
                invalid(where, QStringLiteral("ungültige Adresse in \"bottomRightCell\""));
            shape->set("bottomrightcell", excel::absoluteAddress(*cell, grid));
        }
        shape->fails = loadRules(s);
        sheet.lists[QStringLiteral("shapes")].append(shape);
    }
}

void loadChart(Node& sheet, const Reader& r) {
    sheet.set("charttype", r.integer("chartType", 51));
    if (r.has("title")) {
        sheet.set("hastitle", true);
        sheet.set("title", r.text("title"));
    } else {
        sheet.set("hastitle", false);
    }
    const QJsonArray series = r.array("series");
    for (qsizetype i = 0; i < series.size(); ++i) {
        NodePtr s = adopt(&sheet, Kind::Series);
        if (series.at(i).isString()) {
            s->set("formula", series.at(i).toString());
        } else {
            const QString where = r.where() + QStringLiteral(", Datenreihe %1").arg(i + 1);
            const Reader sr(objectAt(series, i, where), where);
            s->set("formula", sr.text("formula"));
            s->fails = loadRules(sr);
        }
        sheet.lists[QStringLiteral("series")].append(s);
    }
}

Kind sheetKind(const QString& type, const QString& where) {
    if (type == QLatin1String("worksheet"))
        return Kind::Worksheet;
    if (type == QLatin1String("chart"))
        return Kind::ChartSheet;
    if (type == QLatin1String("dialog"))
        return Kind::DialogSheet;
    if (type == QLatin1String("macro"))
        return Kind::MacroSheet;
    invalid(where, QStringLiteral("\"type\" muss worksheet, chart, dialog oder macro sein"));
}

NodePtr loadSheet(Node& workbook, const QJsonObject& description, const QString& where) {
    const Reader r(description, where);
    const QString name = r.text("name");
    if (name.isEmpty())
        invalid(where, QStringLiteral("Blattname fehlt"));
    NodePtr sheet = adopt(&workbook, sheetKind(r.text("type", QStringLiteral("worksheet")), where));
    const Reader s(description, name);
    sheet->set("name", name);
    sheet->set("codename", s.text("codeName", name));
    const int visible = s.integer("visible", -1);
    if (visible != -1 && visible != 0 && visible != 2)
        invalid(name, QStringLiteral("\"visible\" muss -1, 0 oder 2 sein"));
    sheet->set("visible", visible);
    sheet->set("password", s.text("password"));
    sheet->set("protected", s.flag("protected", s.has("password")));
    sheet->set("standardheight", s.number("standardHeight", 12.75));
    sheet->set("standardwidth", s.number("standardWidth", 48.0));
    const excel::Grid grid = gridOf(*sheet);
    loadSizes(sheet->rowHeights, s.object("rowHeights"), false, grid, name);
    loadSizes(sheet->columnWidths, s.object("columnWidths"), true, grid, name);
    const QJsonObject cells = s.object("cells");
    if (!cells.isEmpty() && !hasCells(sheet->kind))
        invalid(name, QStringLiteral("dieses Blatt hat keine Zellen"));
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        NodePtr cell = loadCell(*sheet, it.key(), it.value());
        sheet->cells[{cell->integer("row"), cell->integer("column")}] = cell;
    }
    if (s.has("usedRange")) {
        const auto used = excel::parseA1(s.text("usedRange"), grid);
        if (!used)
            invalid(name, QStringLiteral("ungültige Adresse in \"usedRange\""));
        sheet->set("usedrange", excel::absoluteAddress(*used, grid));
    }
    loadShapes(*sheet, s);
    if (sheet->kind == Kind::ChartSheet)
        loadChart(*sheet, s);
    loadCounts(*sheet, s);
    sheet->fails = loadRules(s);
    return sheet;
}

void loadNames(Node& workbook, const Reader& r) {
    const QJsonArray names = r.array("names");
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString where = QStringLiteral("Name %1").arg(i + 1);
        const Reader n(objectAt(names, i, where), where);
        NodePtr name = adopt(&workbook, Kind::Name);
        name->set("name", n.text("name"));
        if (n.text("name").isEmpty())
            invalid(where, QStringLiteral("\"name\" fehlt"));
        name->set("refersto", n.text("refersTo", QStringLiteral("=#REF!")));
        name->set("macrotype", n.integer("macroType", -4142));
        name->fails = loadRules(n);
        workbook.lists[QStringLiteral("names")].append(name);
    }
}

NodePtr reference(Node* project, const QString& guid, const QString& name, int major, int minor) {
    NodePtr ref = adopt(project, Kind::Reference);
    ref->set("guid", guid);
    ref->set("name", name);
    ref->set("major", major);
    ref->set("minor", minor);
    return ref;
}

NodePtr component(Node* project, const QString& name, int type, const QString& code) {
    NodePtr c = adopt(project, Kind::Component);
    c->set("name", name);
    c->set("type", type);
    c->set("code", code);
    return c;
}

// The project Excel keeps for every workbook: the standard references and a document module for
// the workbook and for each worksheet and chart sheet.
NodePtr defaultProject(Node& workbook) {
    NodePtr project = adopt(&workbook, Kind::VBProject);
    QList<NodePtr>& refs = project->lists[QStringLiteral("references")];
    refs.append(reference(project.get(), QStringLiteral("{000204EF-0000-0000-C000-000000000046}"),
                          QStringLiteral("VBA"), 4, 0));
    refs.append(reference(project.get(), QStringLiteral("{00020813-0000-0000-C000-000000000046}"),
                          QStringLiteral("Excel"), 1, 5));
    refs.append(reference(project.get(), QStringLiteral("{00020430-0000-0000-C000-000000000046}"),
                          QStringLiteral("stdole"), 2, 0));
    refs.append(reference(project.get(), QStringLiteral("{2DF8D04C-5BFA-101B-BDE5-00AA0044DE52}"),
                          QStringLiteral("Office"), 2, 3));
    QList<NodePtr>& components = project->lists[QStringLiteral("components")];
    components.append(
        component(project.get(), QStringLiteral("DieseArbeitsmappe"), 100, QString()));
    for (const NodePtr& sheet : workbook.lists.value(QStringLiteral("sheets"))) {
        if (sheet->kind == Kind::Worksheet || sheet->kind == Kind::ChartSheet)
            components.append(component(project.get(), sheet->text("codename"), 100, QString()));
    }
    return project;
}

NodePtr loadProject(Node& workbook, const Reader& r) {
    NodePtr project = adopt(&workbook, Kind::VBProject);
    const QJsonArray refs = r.array("references");
    for (qsizetype i = 0; i < refs.size(); ++i) {
        const QString where = QStringLiteral("Verweis %1").arg(i + 1);
        const Reader ref(objectAt(refs, i, where), where);
        NodePtr node = reference(project.get(), ref.text("guid"), ref.text("name"),
                                 ref.integer("major", 0), ref.integer("minor", 0));
        node->fails = loadRules(ref);
        project->lists[QStringLiteral("references")].append(node);
    }
    const QJsonArray components = r.array("components");
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QString where = QStringLiteral("Modul %1").arg(i + 1);
        const Reader c(objectAt(components, i, where), where);
        const QString code = c.has("source") ? vba::editorText(c.text("source")) : c.text("code");
        NodePtr node = component(project.get(), c.text("name"), c.integer("type", 1), code);
        node->fails = loadRules(c);
        project->lists[QStringLiteral("components")].append(node);
    }
    project->fails = loadRules(r);
    return project;
}

NodePtr loadWindow(Node& workbook, const Reader& r) {
    NodePtr window = adopt(&workbook, Kind::Window);
    window->set("originx", r.number("originX", 0));
    window->set("originy", r.number("originY", 0));
    window->set("pixelsperpoint",
                r.number("pixelsPerPoint", 96.0 / 72.0) * r.number("zoom", 100) / 100);
    window->set("activepane", r.flag("activePane", true));
    window->fails = loadRules(r);
    return window;
}

// Excel's grid for the file's format, told by its name: .xls (and a new workbook) keep Excel 97's,
// the later formats (and LibreOffice's .ods) reach XFD1048576.
excel::Grid gridOfFile(const QString& fullName) {
    const QString suffix = QFileInfo(fullName).suffix().toLower();
    for (const char* wide : {"xlsx", "xlsm", "xlsb", "ods"}) {
        if (suffix == QLatin1String(wide))
            return excel::kWideGrid;
    }
    return excel::kXlsGrid;
}

NodePtr makeWorkbook(const QString& name, const QString& fullName) {
    auto workbook = std::make_shared<Node>(Kind::Workbook);
    workbook->set("name", name);
    workbook->set("fullname", fullName);
    const excel::Grid grid = gridOfFile(fullName);
    workbook->set("gridrows", grid.rows);
    workbook->set("gridcolumns", grid.columns);
    workbook->counts.insert(QStringLiteral("windows"), 1);
    return workbook;
}

// The active sheet: the one named, else the first visible one, else the first one.
void finishWorkbook(Node& workbook, const QString& activeSheet) {
    const QList<NodePtr> sheets = workbook.lists.value(QStringLiteral("sheets"));
    NodePtr active;
    for (const NodePtr& sheet : sheets) {
        const bool wanted = activeSheet.isEmpty() ? sheet->integer("visible") == -1
                                                  : sheet->text("name") == activeSheet;
        if (wanted && !active)
            active = sheet;
    }
    if (!active && !activeSheet.isEmpty())
        invalid(workbook.text("name"), QStringLiteral("\"activeSheet\" nennt kein Blatt"));
    if (!active && !sheets.isEmpty())
        active = sheets.first();
    if (active)
        workbook.links.insert(QStringLiteral("activesheet"), active);
}

} // namespace

NodePtr loadWorkbook(const QJsonObject& description, const QString& fullName) {
    const Reader r(description, QFileInfo(fullName).fileName());
    NodePtr workbook = makeWorkbook(r.text("name", QFileInfo(fullName).fileName()), fullName);
    const QJsonArray sheets = r.array("sheets");
    QStringList names;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const QString where = QStringLiteral("Blatt %1").arg(i + 1);
        NodePtr sheet = loadSheet(*workbook, objectAt(sheets, i, where), where);
        if (names.contains(sheet->text("name"), Qt::CaseInsensitive))
            invalid(where, QStringLiteral("Blattname \"%1\" doppelt").arg(sheet->text("name")));
        names.append(sheet->text("name"));
        workbook->lists[QStringLiteral("sheets")].append(sheet);
    }
    loadNames(*workbook, r);
    loadCounts(*workbook, r);
    workbook->links.insert(
        QStringLiteral("window"),
        loadWindow(*workbook, Reader(r.object("window"), QStringLiteral("window"))));
    workbook->links.insert(
        QStringLiteral("vbproject"),
        r.has("vbProject")
            ? loadProject(*workbook, Reader(r.object("vbProject"), QStringLiteral("vbProject")))
            : defaultProject(*workbook));
    workbook->fails = loadRules(r);
    finishWorkbook(*workbook, r.text("activeSheet"));
    return workbook;
}

NodePtr blankWorkbook(const QString& name) {
    NodePtr workbook = makeWorkbook(name, name);
    for (int i = 1; i <= 3; ++i) {
        NodePtr sheet = adopt(workbook.get(), Kind::Worksheet);
        sheet->set("name", QStringLiteral("Tabelle%1").arg(i));
        sheet->set("codename", QStringLiteral("Tabelle%1").arg(i));
        sheet->set("visible", -1);
        sheet->set("protected", false);
        workbook->lists[QStringLiteral("sheets")].append(sheet);
    }
    workbook->links.insert(QStringLiteral("window"),
                           loadWindow(*workbook, Reader(QJsonObject(), QStringLiteral("window"))));
    workbook->links.insert(QStringLiteral("vbproject"), defaultProject(*workbook));
    finishWorkbook(*workbook, QString());
    return workbook;
}

NodePtr loadApplication(const QJsonObject& description) {
    const Reader r(description, QStringLiteral("Application"));
    auto application = std::make_shared<Node>(Kind::Application);
    application->set("visible", r.flag("visible", false));
    application->set("displayalerts", r.flag("displayAlerts", true));
    const QJsonArray workbooks = r.array("workbooks");
    for (qsizetype i = 0; i < workbooks.size(); ++i) {
        const QString where = QStringLiteral("Arbeitsmappe %1").arg(i + 1);
        const QJsonObject d = objectAt(workbooks, i, where);
        const QString path =
            Reader(d, where).text("path", QStringLiteral("Mappe%1.xls").arg(i + 1));
        NodePtr workbook = loadWorkbook(d, path);
        workbook->parent = application.get();
        application->lists[QStringLiteral("workbooks")].append(workbook);
        application->links.insert(QStringLiteral("activeworkbook"), workbook);
    }
    application->fails = loadRules(r);
    return application;
}

} // namespace memengine
