// Opening, adding, closing and quitting; the engine's start state and its factory.
#include "AutomationError.h"
#include "MemberPath.h"
#include "MemoryEngine.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

using excel::AutomationError;
using excel::Variant;
using memengine::MemoryEngine;
using memengine::MemoryEngineFactory;

namespace {

QString nameOf(const Variant& object) {
    return object.get("Name").toString();
}

Variant workbooks(MemoryEngine& engine) {
    return engine.application().get("Workbooks");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray hashOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestMemWorkbooks : public QObject {
    Q_OBJECT

private slots:
    void openRegisteredDescription() {
        MemoryEngine engine;
        engine.addFile("/daten/Umsatz.xls", R"({"sheets": [{"name": "Daten"}]})");
        const Variant opened = workbooks(engine).call("Open", {"/daten/Umsatz.xls"});
        QCOMPARE(nameOf(opened), QStringLiteral("Umsatz.xls"));
        QCOMPARE(nameOf(engine.application().get("ActiveWorkbook")), QStringLiteral("Umsatz.xls"));
        QCOMPARE(followPath(opened, "Sheets.Item(1).Name").toString(), QStringLiteral("Daten"));
    }

    // The description on disk is read, never written, and nothing appears beside it.
    void openDescriptionFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Bericht.xls");
        writeFile(path, R"({"name": "Anders.xls", "sheets": [{"name": "A"}, {"name": "B"}]})");
        const QByteArray before = hashOf(path);
        MemoryEngine engine;
        const Variant opened = workbooks(engine).call("Open", {path});
        QCOMPARE(nameOf(opened), QStringLiteral("Anders.xls"));
        QCOMPARE(opened.get("FullName").toString(), path);
        QCOMPARE(followPath(opened, "Sheets.Count").toInt(), 2);
        opened.call("Close");
        QCOMPARE(hashOf(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{"Bericht.xls"});
    }

    void openFailures_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "fehlt.xls" << QByteArray() << "wurde nicht gefunden";
        QTest::newRow("folder") << "ordner" << QByteArray() << "kann nicht gelesen werden";
        QTest::newRow("real xls bytes")
            << "echt.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)
            << "ist keine lesbare Arbeitsmappe";
        QTest::newRow("truncated") << "halb.xls" << QByteArray(R"({"sheets": [{"name": )")
                                   << "ist keine lesbare Arbeitsmappe";
        QTest::newRow("json array")
            << "liste.xls" << QByteArray("[]") << "ist keine lesbare Arbeitsmappe";
        QTest::newRow("double sheet name")
            << "doppelt.xls" << QByteArray(R"({"sheets": [{"name": "A"}, {"name": "a"}]})")
            << "fehlerhaft beschrieben: Blatt 2: Blattname \"a\" doppelt";
        QTest::newRow("bad cell address")
            << "zelle.xls" << QByteArray(R"({"sheets": [{"name": "A", "cells": {"B0": 1}}]})")
            << "fehlerhaft beschrieben: A!B0: ungültige Zelladresse";
        QTest::newRow("wrong type")
            << "typ.xls" << QByteArray(R"({"sheets": [{"name": "A", "visible": "ja"}]})")
            << "\"visible\" muss eine ganze Zahl sein";
        QTest::newRow("unknown control")
            << "steuer.xls"
            << QByteArray(R"({"sheets": [{"name": "A", "shapes": [{"control": "Slider"}]}]})")
            << "unbekannte Steuerelementart";
        QTest::newRow("cells on a chart sheet")
            << "diagramm.xls"
            << QByteArray(R"({"sheets": [{"name": "D", "type": "chart", "cells": {"A1": 1}}]})")
            << "dieses Blatt hat keine Zellen";
    }
    void openFailures() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        if (file == QLatin1String("ordner"))
            QDir(dir.path()).mkdir(file);
        else if (!content.isEmpty())
            writeFile(path, content);
        MemoryEngine engine;
        workbooks(engine).call("Add");
        try {
            workbooks(engine).call("Open", {path});
            QFAIL("opened");
        } catch (const AutomationError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // The engine stays usable and the blank workbook stays open and active.
        QCOMPARE(workbooks(engine).get("Count").toInt(), 1);
        QCOMPARE(nameOf(engine.application().get("ActiveWorkbook")), QStringLiteral("Mappe1"));
        workbooks(engine).call("Add");
        QCOMPARE(workbooks(engine).get("Count").toInt(), 2);
    }

    void openTwiceGivesTheOpenWorkbook() {
        MemoryEngine engine;
        engine.addFile("a.xls", "{}");
        workbooks(engine).call("Open", {"a.xls"});
        workbooks(engine).call("Add");
        workbooks(engine).call("Open", {"a.xls"});
        QCOMPARE(workbooks(engine).get("Count").toInt(), 2);
        QCOMPARE(nameOf(engine.application().get("ActiveWorkbook")), QStringLiteral("a.xls"));
    }

    void sameNameFromAnotherFolderIsRefused() {
        MemoryEngine engine;
        engine.addFile("/eins/Mappe.xls", "{}");
        engine.addFile("/zwei/Mappe.xls", "{}");
        workbooks(engine).call("Open", {"/eins/Mappe.xls"});
        QVERIFY_THROWS_EXCEPTION(AutomationError,
                                 workbooks(engine).call("Open", {"/zwei/Mappe.xls"}));
        QCOMPARE(workbooks(engine).get("Count").toInt(), 1);
    }

    void addBlankWorkbooks() {
        MemoryEngine engine;
        const Variant first = workbooks(engine).call("Add");
        const Variant second = workbooks(engine).call("Add");
        QCOMPARE(nameOf(first), QStringLiteral("Mappe1"));
        QCOMPARE(nameOf(second), QStringLiteral("Mappe2"));
        QCOMPARE(nameOf(engine.application().get("ActiveWorkbook")), QStringLiteral("Mappe2"));
        QCOMPARE(followPath(second, "Sheets.Count").toInt(), 3);
        QCOMPARE(followPath(second, "Sheets.Item(3).Name").toString(), QStringLiteral("Tabelle3"));
        QCOMPARE(followPath(second, "ActiveSheet.Name").toString(), QStringLiteral("Tabelle1"));
        QCOMPARE(followPath(workbooks(engine), "Item(1).Name").toString(),
                 QStringLiteral("Mappe1"));
        QCOMPARE(followPath(workbooks(engine), "Item(\"Mappe2\").Name").toString(),
                 QStringLiteral("Mappe2"));
    }

    void closeHandsActivityOn() {
        MemoryEngine engine;
        engine.addFile("a.xls", "{}");
        const Variant app = engine.application();
        workbooks(engine).call("Add");
        workbooks(engine).call("Open", {"a.xls"});
        app.get("ActiveWorkbook").call("Close");
        QCOMPARE(workbooks(engine).get("Count").toInt(), 1);
        QCOMPARE(nameOf(app.get("ActiveWorkbook")), QStringLiteral("Mappe1"));
        app.get("ActiveWorkbook").call("Close");
        QCOMPARE(workbooks(engine).get("Count").toInt(), 0);
        QVERIFY(app.get("ActiveWorkbook").isNothing());
        QVERIFY(app.get("ActiveWindow").isNothing());
        QVERIFY(app.get("ActiveSheet").isNothing());
        QVERIFY(app.get("Selection").isNothing());
        QVERIFY_THROWS_EXCEPTION(AutomationError, app.get("ActiveWorkbook").call("Close"));
    }

    void quitEndsTheEngine() {
        MemoryEngine engine;
        const Variant app = engine.application();
        workbooks(engine).call("Add");
        app.call("Quit");
        QVERIFY(!engine.isAlive());
        QVERIFY_THROWS_EXCEPTION(excel::EngineLostError, app.get("Workbooks"));
    }

    void terminateEndsTheEngine() {
        MemoryEngine engine;
        const Variant app = engine.application();
        engine.terminate();
        QVERIFY(!engine.isAlive());
        QVERIFY_THROWS_EXCEPTION(excel::EngineLostError, app.get("Visible"));
    }

    void applicationDescription() {
        MemoryEngine engine(R"({"visible": true, "displayAlerts": false,
            "workbooks": [{"path": "/x/Offen.xls", "sheets": [{"name": "S"}]}, {}]})");
        const Variant app = engine.application();
        QVERIFY(app.get("Visible").toBool());
        QVERIFY(!app.get("DisplayAlerts").toBool());
        QCOMPARE(workbooks(engine).get("Count").toInt(), 2);
        QCOMPARE(followPath(workbooks(engine), "Item(1).Name").toString(),
                 QStringLiteral("Offen.xls"));
        QCOMPARE(nameOf(app.get("ActiveWorkbook")), QStringLiteral("Mappe2.xls"));
        app.put("Visible", false);
        app.put("DisplayAlerts", true);
        QVERIFY(!app.get("Visible").toBool());
        QVERIFY(app.get("DisplayAlerts").toBool());
    }

    void brokenApplicationDescription() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MemoryEngine("{"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 MemoryEngine(R"({"fail": [{"calls": [1]}]})"));
    }

    void factoryHandsOutTheRunningEngine() {
        MemoryEngine engine;
        engine.addFile("a.xls", "{}");
        MemoryEngineFactory factory(engine);
        QString error;
        const auto first = factory.connect(&error);
        QVERIFY(first);
        first->application().get("Workbooks").call("Open", {"a.xls"});
        QCOMPARE(engine.callLog().last(), QStringLiteral("Application.Workbooks.Open(\"a.xls\")"));

        // After the engine ended, the next connect starts a fresh one that knows the same files.
        first->terminate();
        const auto second = factory.connect(&error);
        QVERIFY(second->isAlive());
        QVERIFY(!engine.isAlive());
        QCOMPARE(followPath(second->application(), "Workbooks.Count").toInt(), 0);
        followPath(second->application(), "Workbooks.Open(\"a.xls\")");
        QCOMPARE(factory.engine().callLog().size(), 4);
    }

    void factoryFailures() {
        MemoryEngineFactory factory;
        factory.setFailure(QStringLiteral("keine Lizenz"));
        QString error;
        QVERIFY(!factory.connect(&error));
        QCOMPARE(error, QStringLiteral("keine Lizenz"));
        factory.setFailure(QStringLiteral("abgestürzt"), true);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, factory.connect(&error));
        factory.setFailure(QString());
        QVERIFY(factory.connect(&error));
    }
};

QTEST_GUILESS_MAIN(TestMemWorkbooks)
#include "tst_memworkbooks.moc"
