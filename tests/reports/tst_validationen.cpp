// The validations report against the in-memory engine: type names, reference texts, the walk over
// the used range itself, the tests of the Validation and Type reads, guarded and unguarded
// failures, the order of the reads, progress, sort orders and the locate action.
#include "AutomationError.h"
#include "CellListTesting.h"
#include "Dispatch.h"
#include "ValidationenList.h"

#include <QtTest>

using excel::Variant;
using memengine::MemoryEngine;

namespace {

// One sheet "T" whose cell B2 carries the validation, beside a cell without one.
MemoryEngine engineWithValidation(const QByteArray& validation, const QByteArray& cellFail = "[]") {
    return engineWith(R"([{"name": "T", "cells": {"A1": 1, "B2": {"value": 5, "validation": )" +
                      validation + R"(, "fail": )" + cellFail + "}}}]");
}

// The report on the engine's workbook; with the default interval nothing shows during the walk.
struct Walk : CellListWalk {
    explicit Walk(const Variant& app, qint64 cells = 0, int intervalMs = INT_MAX)
        : CellListWalk(getValidationenInfos, validationenColumns(), app, cells, intervalMs) {}
};

// Answers one member on every object reached through it with values of its own, call by call
// (the last one repeating; Missing lets the engine answer): for answers no engine gives, such as
// a Null validation or a type outside Excel's eight.
class Answering : public excel::Dispatch {
public:
    struct Script {
        QString member;
        QList<Variant> answers;
        int calls = 0;
    };

    Answering(Variant inner, std::shared_ptr<Script> script)
        : m_inner(std::move(inner)), m_script(std::move(script)) {}

    static Variant wrap(const Variant& value, const std::shared_ptr<Script>& script) {
        if (!value.isObject() || value.isNothing())
            return value;
        return Variant(std::make_shared<Answering>(value, script));
    }

    Variant invoke(const QString& member, excel::Args& args) override {
        if (member.compare(m_script->member, Qt::CaseInsensitive) == 0) {
            const Variant answer = m_script->answers.value(
                std::min<qsizetype>(m_script->calls++, m_script->answers.size() - 1));
            if (!answer.isMissing())
                return answer;
        }
        return wrap(m_inner.invoke(member, args), m_script);
    }
    void put(const QString& member, const excel::Args& args, const Variant& value) override {
        m_inner.put(member, value, args);
    }

private:
    Variant m_inner;
    std::shared_ptr<Script> m_script;
};

} // namespace

class TestValidationen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void typeNames_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "ValidateInputOnly";
        QTest::newRow("1") << 1 << "ValidateWholeNumber";
        QTest::newRow("2") << 2 << "ValidateDecimal";
        QTest::newRow("3") << 3 << "ValidateList";
        QTest::newRow("4") << 4 << "ValidateDate";
        QTest::newRow("5") << 5 << "ValidateTime";
        QTest::newRow("6") << 6 << "ValidateTextLength";
        QTest::newRow("7") << 7 << "ValidateCustom";
    }

    void typeNames() {
        QFETCH(int, type);
        QFETCH(QString, name);
        MemoryEngine engine = engineWithValidation(
            QStringLiteral(R"({"type": %1, "formula1": "1"})").arg(type).toUtf8());
        Walk walk(engine.application());
        walk.run();
        QCOMPARE(rowsOf(walk.list), QStringList{"T|$B$2|" + name + "|1|General"});
    }

    void noNameOutsideTheEight_data() {
        QTest::addColumn<int>("type");
        QTest::newRow("-1") << -1;
        QTest::newRow("8") << 8;
        QTest::newRow("-4142") << -4142;
    }

    void noNameOutsideTheEight() {
        QFETCH(int, type);
        QCOMPARE(validationTypeName(type), QString());
    }

    // Both formulas set: joined by " - "; only the first: that one; only the second: none.
    void referenceTexts_data() {
        QTest::addColumn<QString>("formula1");
        QTest::addColumn<QString>("formula2");
        QTest::addColumn<QString>("reference");
        QTest::newRow("between") << "1"
                                 << "10"
                                 << "1 - 10";
        QTest::newRow("list") << "=$A$1:$A$3"
                              << ""
                              << "=$A$1:$A$3";
        QTest::newRow("second only") << ""
                                     << "5"
                                     << "";
        QTest::newRow("none") << ""
                              << ""
                              << "";
    }

    void referenceTexts() {
        QFETCH(QString, formula1);
        QFETCH(QString, formula2);
        QFETCH(QString, reference);
        MemoryEngine engine = engineWithValidation(
            QStringLiteral(R"({"type": 1, "formula1": "%1", "formula2": "%2"})")
                .arg(formula1, formula2)
                .toUtf8());
        Walk walk(engine.application());
        walk.run();
        QCOMPARE(rowsOf(walk.list),
                 QStringList{"T|$B$2|ValidateWholeNumber|" + reference + "|General"});
    }

    void rows_data() {
        QTest::addColumn<QByteArray>("sheets");
        QTest::addColumn<QStringList>("rows");

        QTest::newRow("no validations")
            << QByteArray(R"([{"name": "T", "cells": {"A1": 1, "C3": "=A1"}}])") << QStringList{};
        QTest::newRow("number format")
            << QByteArray(R"([{"name": "T", "cells": {"A1": {"value": 2, "numberFormat": "0.00",
                               "validation": {"type": 2, "formula1": "0", "formula2": "1"}}}}])")
            << QStringList{"T|$A$1|ValidateDecimal|0 - 1|0.00"};
        // The used range C5:D7 is walked itself, not a block of its size at A1.
        QTest::newRow("used range starting at C5")
            << QByteArray(R"([{"name": "T", "cells": {"C5": 1,
                               "D7": {"validation": {"type": 3, "formula1": "a,b"}}}}])")
            << QStringList{"T|$D$7|ValidateList|a,b|General"};
        QTest::newRow("sheets in order, a chart sheet has none")
            << QByteArray(R"([{"name": "Eins", "cells": {"B1": {"validation": {"type": 0}},
                               "A2": {"validation": {"type": 6, "formula1": "3"}}}},
                              {"name": "Diagramm1", "type": "chart"},
                              {"name": "Zwei", "cells": {"A1": {"validation": {"type": 7,
                               "formula1": "=A1>0"}}}}])")
            << QStringList{"Eins|$B$1|ValidateInputOnly||General",
                           "Eins|$A$2|ValidateTextLength|3|General",
                           "Zwei|$A$1|ValidateCustom|=A1>0|General"};
    }

    void rows() {
        QFETCH(QByteArray, sheets);
        QFETCH(QStringList, rows);
        MemoryEngine engine = engineWith(sheets);
        Walk walk(engine.application());
        walk.run();
        QCOMPARE(rowsOf(walk.list), rows);
        QCOMPARE(walk.ctx.steps, 0);
    }

    // Each single read guarded by itself leaves its text empty (the type number 0); a failure
    // of the Validation and Type tests leaves the cell without a row; the walk goes on.
    void guardedFailures_data() {
        QTest::addColumn<QByteArray>("cellFail");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("Address") << QByteArray(R"([{"member": "Address"}])")
                                 << QStringList{"T||ValidateWholeNumber|1 - 9|0%"};
        QTest::newRow("third Type")
            << QByteArray(R"([{"member": "Validation.Type", "calls": [3]}])")
            << QStringList{"T|$B$2|ValidateInputOnly|1 - 9|0%"};
        QTest::newRow("Formula1") << QByteArray(R"([{"member": "Validation.Formula1"}])")
                                  << QStringList{"T|$B$2|ValidateWholeNumber||0%"};
        QTest::newRow("Formula2") << QByteArray(R"([{"member": "Validation.Formula2"}])")
                                  << QStringList{"T|$B$2|ValidateWholeNumber|1|0%"};
        QTest::newRow("NumberFormat") << QByteArray(R"([{"member": "NumberFormat"}])")
                                      << QStringList{"T|$B$2|ValidateWholeNumber|1 - 9|"};
        QTest::newRow("first Validation")
            << QByteArray(R"([{"member": "Validation", "calls": [1]}])") << QStringList{};
        QTest::newRow("third Validation")
            << QByteArray(R"([{"member": "Validation", "calls": [3]}])") << QStringList{};
        QTest::newRow("first Type")
            << QByteArray(R"([{"member": "Validation.Type", "calls": [1]}])") << QStringList{};
        QTest::newRow("second Type")
            << QByteArray(R"([{"member": "Validation.Type", "calls": [2]}])") << QStringList{};
    }

    void guardedFailures() {
        QFETCH(QByteArray, cellFail);
        QFETCH(QStringList, rows);
        MemoryEngine engine = engineWith(
            R"([{"name": "T", "cells": {"B2": {"value": 1, "numberFormat": "0%",
                 "validation": {"type": 1, "formula1": "1", "formula2": "9"}, "fail": )" +
            cellFail + R"(}, "C3": {"validation": {"type": 4, "formula1": "1"}}}}])");
        Walk walk(engine.application());
        walk.run();
        QCOMPARE(rowsOf(walk.list), rows + QStringList{"T|$C$3|ValidateDate|1|General"});
    }

    // What the tests of Validation and Type make of answers the in-memory engine cannot give:
    // Empty, Nothing or Null stop the cell; the third Type read is rounded halves to even; a
    // number outside the eight names gives no row.
    void answersOfTheReads_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QList<Variant>>("answers");
        QTest::addColumn<QStringList>("rows");
        const Variant engine = Variant::missing();
        const QStringList listed{"T|$B$2|ValidateList|a,b|General"};

        QTest::newRow("Validation Empty")
            << "Validation" << QList<Variant>{Variant()} << QStringList{};
        QTest::newRow("Validation Nothing")
            << "Validation" << QList<Variant>{Variant(excel::DispatchPtr())} << QStringList{};
        QTest::newRow("Validation Null second")
            << "Validation" << QList<Variant>{engine, Variant::null(), engine} << QStringList{};
        QTest::newRow("Validation Null first")
            << "Validation" << QList<Variant>{Variant::null(), engine} << listed;
        QTest::newRow("Type Empty") << "Type" << QList<Variant>{Variant()} << QStringList{};
        QTest::newRow("Type Nothing")
            << "Type" << QList<Variant>{Variant(excel::DispatchPtr())} << QStringList{};
        QTest::newRow("Type Null second")
            << "Type" << QList<Variant>{engine, Variant::null(), engine} << QStringList{};
        QTest::newRow("Type 8") << "Type" << QList<Variant>{Variant(8)} << QStringList{};
        QTest::newRow("Type -1") << "Type" << QList<Variant>{Variant(-1)} << QStringList{};
        QTest::newRow("Type 2.5") << "Type" << QList<Variant>{Variant(2.5)}
                                  << QStringList{"T|$B$2|ValidateDecimal|a,b|General"};
    }

    void answersOfTheReads() {
        QFETCH(QString, member);
        QFETCH(QList<Variant>, answers);
        QFETCH(QStringList, rows);
        MemoryEngine engine = engineWith(R"([{"name": "T", "usedRange": "$B$2",
                            "cells": {"B2": {"validation": {"type": 3, "formula1": "a,b"}}}}])");
        auto script = std::make_shared<Answering::Script>(Answering::Script{member, answers});
        Walk walk(Answering::wrap(engine.application(), script));
        walk.run();
        QCOMPARE(rowsOf(walk.list), rows);
    }

    // Unguarded reads end the report with the failure; the rows so far stay.
    void unguardedFailureEndsTheReport_data() {
        QTest::addColumn<QByteArray>("sheets");
        QTest::addColumn<QByteArray>("workbookFail");
        QTest::addColumn<QStringList>("rows");
        const QByteArray twoSheets =
            R"([{"name": "T", "cells": {"A1": {"validation": {"type": 0}}}},
                {"name": "U", "cells": {"A1": {"validation": {"type": 0}}}}])";
        QTest::newRow("Sheets.Count")
            << twoSheets << QByteArray(R"([{"member": "Sheets.Count"}])") << QStringList{};
        QTest::newRow("Sheets.Item")
            << twoSheets << QByteArray(R"([{"member": "Sheets.Item", "calls": [2]}])")
            << QStringList{"T|$A$1|ValidateInputOnly||General"};
        QTest::newRow("Name") << QByteArray(R"([{"name": "T"}, {"name": "U",
                                                 "fail": [{"member": "Name"}]}])")
                              << QByteArray("[]") << QStringList{};
        QTest::newRow("Cells") << QByteArray(
                                      R"([{"name": "T", "cells": {"A1": {"validation": {"type": 0}},
                               "B1": {"validation": {"type": 1}}},
                               "fail": [{"member": "Cells", "calls": [2]}]}])")
                               << QByteArray("[]")
                               << QStringList{"T|$A$1|ValidateInputOnly||General"};
        QTest::newRow("Cells.Item")
            << QByteArray(R"([{"name": "T", "cells": {"A1": {"validation": {"type": 0}},
                               "B1": {"validation": {"type": 1}}},
                               "fail": [{"member": "Cells.Item", "calls": [2]}]}])")
            << QByteArray("[]") << QStringList{"T|$A$1|ValidateInputOnly||General"};
    }

    void unguardedFailureEndsTheReport() {
        QFETCH(QByteArray, sheets);
        QFETCH(QByteArray, workbookFail);
        QFETCH(QStringList, rows);
        MemoryEngine engine = engineWith(sheets, workbookFail);
        Walk walk(engine.application());
        QVERIFY_THROWS_EXCEPTION(excel::AutomationError, walk.run());
        QCOMPARE(rowsOf(walk.list), rows);
    }

    void lostEngineIsNotSwallowed() {
        MemoryEngine engine =
            engineWithValidation(R"({"type": 1})", R"([{"member": "NumberFormat", "lost": true}])");
        Walk walk(engine.application());
        QVERIFY_THROWS_EXCEPTION(excel::EngineLostError, walk.run());
        QCOMPARE(walk.list.rows(), 0);
    }

    // A cell without a validation: Validation three times, then Type, which fails. With one:
    // the three tests, then address, type, formulas and format each on its own.
    void readsOfACell() {
        MemoryEngine engine = engineWithValidation(R"({"type": 1, "formula1": "1"})");
        Walk walk(engine.application());
        engine.clearCalls();
        walk.run();
        QStringList reads;
        for (const memengine::Call& call : engine.calls()) {
            const QString cell = call.path.section('.', 0, 1).section('!', 1);
            if (cell == "$A$1" || cell == "$B$2")
                reads << call.path.mid(int(qstrlen("[Mappe1.xls]T!"))) + "." + call.member;
        }
        const QStringList expected = {
            "$A$1.Validation",          "$A$1.Validation",
            "$A$1.Validation",          "$A$1.Validation.Type",
            "$B$2.Validation",          "$B$2.Validation",
            "$B$2.Validation",          "$B$2.Validation.Type",
            "$B$2.Validation.Type",     "$B$2.Address",
            "$B$2.Validation.Type",     "$B$2.Validation.Formula1",
            "$B$2.Validation.Formula2", "$B$2.NumberFormat",
        };
        QCOMPARE(reads, expected);
    }

    // The step comes after each row, showing the cells done before it; with no interval every
    // cell shows too.
    void progressAfterEachRow() {
        MemoryEngine engine = engineWith(R"([{"name": "T", "cells": {
            "A1": {"validation": {"type": 1}}, "B2": 5, "C3": {"validation": {"type": 2}}}}])");
        Walk walk(engine.application(), 9, 0);
        walk.run();
        QCOMPARE(walk.shown, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 10}));
        QCOMPARE(walk.rowsWhenShown, (QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2}));
    }

    void sortOrders_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("nach Sheet-Name + Adresse") << 0 << QStringList{"$A$10", "$A$2", "$B$1"};
        QTest::newRow("nach Validationstyp + Ref.") << 1 << QStringList{"$A$2", "$A$10", "$B$1"};
        QTest::newRow("none") << 2 << QStringList{"$B$1", "$A$2", "$A$10"};
    }

    void sortOrders() {
        QFETCH(int, order);
        QFETCH(QStringList, addresses);
        MemoryEngine engine = engineWith(R"([{"name": "T", "cells": {
            "B1": {"validation": {"type": 1, "formula1": "d"}},
            "A2": {"validation": {"type": 1, "formula1": "b"}},
            "A10": {"validation": {"type": 1, "formula1": "C"}}}}])");
        Walk walk(engine.application());
        walk.run();
        walk.list.sort(validationenSortKey(order));
        QStringList sorted;
        for (int row = 0; row < walk.list.rows(); ++row)
            sorted << walk.list.text(row, ValidationenCol::Adresse);
        QCOMPARE(sorted, addresses);
    }

    void locate_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("activates");
        QTest::addColumn<bool>("framed");
        QTest::newRow("shown") << 2 << true << true;
        QTest::newRow("loaded") << 1 << true << false;
        QTest::newRow("activation fails") << 2 << false << false;
    }

    void locate() {
        QFETCH(int, state);
        QFETCH(bool, activates);
        QFETCH(bool, framed);
        MemoryEngine engine = engineWith(R"([{"name": "Eins"}, {"name": "Zwei"}])");
        RecordingContext ctx(engine.application());
        ctx.state = state;
        ctx.activates = activates;
        ReportList list(validationenColumns());
        list.appendRow({"Zwei", "$B$2", "ValidateList", "a,b", "General"});
        locateValidationen(ctx, list, 0);
        QCOMPARE(engine.callLog().contains("[Mappe1.xls]Zwei!$B$2.Select"), framed);
        // B2 of the standard grid: 12.75 points down (rounded to 13), 48 right.
        const QList<std::array<int, 4>> frames =
            framed ? QList<std::array<int, 4>>{{13, 48, 48, 13}} : QList<std::array<int, 4>>{};
        QCOMPARE(ctx.highlights, frames);
    }
};

QTEST_GUILESS_MAIN(TestValidationen)
#include "tst_validationen.moc"
