// "mappenlupe inventory" on the in-memory engine: one file an object, several an array in
// argument order; a broken, missing or half-read file carries its error while the others are
// done; a lost engine is replaced for the next file; CSV files per file; the exit statuses; and
// the user's files stay as they were.
#include "ExcelHandler.h"
#include "ExitStatus.h"
#include "InventoryChecks.h"
#include "InventoryExport.h"
#include "InventoryRun.h"
#include "InventoryWorkbooks.h"
#include "MemoryEngine.h"
#include "TerminalProgressDisplay.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace inventoryBooks;
using namespace inventoryChecks;

namespace {

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
    QByteArray progress;

    QJsonDocument json() const {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(out, &error);
        if (error.error != QJsonParseError::NoError)
            qWarning("no JSON (%s): %s", qPrintable(error.errorString()), out.constData());
        return document;
    }
};

Run inventory(const QStringList& files, const QString& csvFolder = {}) {
    QBuffer out;
    QBuffer err;
    QBuffer progressOut;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    progressOut.open(QIODevice::WriteOnly);
    TerminalProgressDisplay progress(&progressOut);
    Run run;
    run.status = runInventory(files, csvFolder, out, err, progress);
    run.out = out.data();
    run.err = err.data();
    run.progress = progressOut.data();
    return run;
}

int rows(const QJsonObject& element, const char* list) {
    return element["lists"][QLatin1String(list)]["rows"].toArray().size();
}

} // namespace

class TestInventoryRun : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        m_factory = std::make_shared<memengine::MemoryEngineFactory>();
        ExcelHandler::SetEngineFactory(m_factory);
    }
    void cleanup() { ExcelHandler::SetEngineFactory(nullptr); }

    // One file: an object with every list filled, the formulas and validations lists included,
    // the protocol as the memo has it, and the engine ended afterwards.
    void oneFileIsAnObject() {
        const QString path = write(m_dir.path(), "Mappe.xls", kFull);
        const auto before = snapshot(m_dir.path());
        const Run run = inventory({path});
        QCOMPARE(run.status, int(kExitOk));
        QCOMPARE(run.err, QByteArray());
        QVERIFY(run.out.endsWith("}\n"));
        const QJsonObject element = run.json().object();
        QCOMPARE(element["file"].toString(), path);
        QVERIFY(!element.contains("error"));
        QCOMPARE(element["protocol"].toArray().first().toString(), "Allgemeine Informationen:");
        for (const char* list :
             {"names", "vba", "controls", "shapes", "charts", "formulas", "validations"})
            QVERIFY2(rows(element, list) > 0, list);
        QCOMPARE(element["lists"]["formulas"]["rows"].toArray().first().toArray(),
                 QJsonArray({"Tabelle1", "$D$2", "=B2*2", ""}));
        QVERIFY(!ExcelHandler::IsExcelAlive());
        QCOMPARE(snapshot(m_dir.path()), before);
    }

    // Each file in argument order; the broken and the missing one carry their error and empty
    // lists, the files after them are done in full, none inherits another's rows.
    void severalFilesOneBroken() {
        const QString first = write(m_dir.path(), "Erste.xls", kFull);
        const QString broken = write(m_dir.path(), "Kaputt.xls", "\xD0\xCF\x11\xE0 kein Inhalt");
        const QString missing = m_dir.filePath("Fehlt.xls");
        const QString last = write(m_dir.path(), "Letzte.xls", kSmall);
        const auto before = snapshot(m_dir.path());
        const Run run = inventory({first, broken, missing, last});
        QCOMPARE(run.status, int(kExitFileFailed));
        const QJsonArray elements = run.json().array();
        QCOMPARE(elements.size(), 4);
        QStringList files;
        for (const QJsonValue& e : elements)
            files << e["file"].toString();
        QCOMPARE(files, QStringList({first, broken, missing, last}));

        QVERIFY(!elements[0].toObject().contains("error"));
        for (int i : {1, 2}) {
            const QJsonObject failed = elements[i].toObject();
            QVERIFY(!failed["error"].toString().isEmpty());
            QVERIFY2(run.err.contains(failed["error"].toString().toUtf8()), run.err.constData());
            // The reason, also as the protocol's one line.
            const QJsonArray protocol = failed["protocol"].toArray();
            QCOMPARE(protocol.size(), 2);
            QVERIFY(protocol[1].toString().endsWith(failed["error"].toString()));
            QCOMPARE(rows(failed, "names"), 0);
            QCOMPARE(rows(failed, "formulas"), 0);
        }
        const QJsonObject done = elements[3].toObject();
        QVERIFY(!done.contains("error"));
        QCOMPARE(rows(done, "formulas"), 1);
        QCOMPARE(rows(done, "names"), 0);
        QVERIFY(done["protocol"].toArray().contains("1. Sheet-Name: Blatt"));
        QCOMPARE(snapshot(m_dir.path()), before);
    }

    // A report that fails half way: the error is the failure's message, what was read stays.
    void aReportFailure() {
        const QString path = write(m_dir.path(), "Halb.xls", R"({"sheets": [{"name": "Tabelle1",
                "shapes": [{"name": "Rechteck 1", "left": 1, "top": 2, "width": 3, "height": 4,
                            "fail": [{"member": "Width", "message": "Breite kaputt"}]}]}]})");
        const Run run = inventory({path});
        QCOMPARE(run.status, int(kExitFileFailed));
        const QJsonObject element = run.json().object();
        QCOMPARE(element["error"].toString(), "Breite kaputt");
        QVERIFY(element["protocol"].toArray().contains("1. Sheet-Name: Tabelle1"));
    }

    // The engine dies on the second file; the third is done on a new one.
    void aLostEngineIsReplacedForTheNextFile() {
        const QString first = write(m_dir.path(), "a.xls", kSmall);
        const QString dies = write(m_dir.path(), "b.xls", R"({"sheets": [{"name": "Blatt"}],
            "fail": [{"member": "Names.Count", "lost": true}]})");
        const QString last = write(m_dir.path(), "c.xls", kSmall);
        const Run run = inventory({first, dies, last});
        QCOMPARE(run.status, int(kExitFileFailed));
        const QJsonArray elements = run.json().array();
        QCOMPARE(elements.size(), 3);
        QVERIFY(elements[1]["error"].toString().contains("Verbindung zur Tabellenkalkulation"));
        QVERIFY(!elements[2].toObject().contains("error"));
        QCOMPARE(rows(elements[2].toObject(), "formulas"), 1);
    }

    void noEngine() {
        m_factory->setFailure(QStringLiteral("soffice fehlt"));
        const Run run = inventory({write(m_dir.path(), "a.xls", kSmall)});
        QCOMPARE(run.status, int(kExitNoEngine));
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.contains("soffice fehlt"), run.err.constData());
    }

    // One set of files per workbook, named after it and unique within the run; nothing on
    // standard output; nothing beside the workbooks.
    void csvFiles() {
        const QString one = write(m_dir.path(), "ein/Mappe.xls", kFull);
        const QString two = write(m_dir.path(), "zwei/Mappe.xls", kSmall);
        const QString broken = write(m_dir.path(), "zwei/Kaputt.xls", "kaputt");
        const auto before = snapshot(m_dir.path());
        const QString out = m_dir.filePath("aus");
        const Run run = inventory({one, two, broken}, out);
        QCOMPARE(run.status, int(kExitFileFailed));
        QCOMPARE(run.out, QByteArray());
        QStringList expected = csvFileNames("Mappe", false) + csvFileNames("Mappe-2", false) +
                               csvFileNames("Kaputt", true);
        expected.sort();
        QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name), expected);
        QFile formulas(out + "/Mappe-2.formulas.csv");
        QVERIFY(formulas.open(QIODevice::ReadOnly));
        QCOMPARE(formulas.readAll(),
                 QByteArray("Sheet-Name,Adresse,Formel,Error\r\nBlatt,$A$2,=A1+1,\r\n"));
        auto after = snapshot(m_dir.path());
        for (const QString& file : after.keys()) {
            if (file.startsWith(out))
                after.remove(file);
        }
        QCOMPARE(after, before);
    }

    void csvFolderThatCannotBeMade() {
        const QString file = write(m_dir.path(), "Datei", "x");
        const Run run = inventory({write(m_dir.path(), "a.xls", kSmall)}, file + "/aus");
        QCOMPARE(run.status, int(kExitUsage));
        QVERIFY(run.err.contains("konnte nicht angelegt werden"));
    }

    // The progress line names the file and its place in the batch and is cleared at the end;
    // standard output holds only the JSON.
    void progressStaysOffTheOutput() {
        const QString a = write(m_dir.path(), "a.xls", kSmall);
        const QString b = write(m_dir.path(), "b.xls", kSmall);
        const Run run = inventory({a, b});
        QCOMPARE(run.json().array().size(), 2);
        QVERIFY(run.progress.contains("[1/2] a.xls Workbook analysieren: Namen ermitteln"));
        QVERIFY(run.progress.contains("[2/2] b.xls Alle Formeln ermitteln"));
        QVERIFY(run.progress.endsWith("\r\x1b[K"));
        QVERIFY(!run.out.contains('\r'));
    }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<memengine::MemoryEngineFactory> m_factory;
};

QTEST_GUILESS_MAIN(TestInventoryRun)
#include "tst_inventoryrun.moc"
