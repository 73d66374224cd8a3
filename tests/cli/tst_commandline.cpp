// Reading the program's arguments: which mode, with which files, folder and formula, and which
// mistakes are refused with a German message (exit status 2 in the program).
#include "CommandLine.h"

#include <QtTest>

using Mode = CommandLine::Mode;

Q_DECLARE_METATYPE(CommandLine::Mode)

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void parses_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("csvFolder");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("tree");

        const QStringList none;
        QTest::newRow("no arguments: the window") << none << Mode::Window << none << ""
                                                  << "" << false;
        QTest::newRow("a file: the window opens it")
            << QStringList{"Mappe.xls"} << Mode::Window << QStringList{"Mappe.xls"} << ""
            << "" << false;
        QTest::newRow("a file after --")
            << QStringList{"--", "-Mappe.xls"} << Mode::Window << QStringList{"-Mappe.xls"} << ""
            << "" << false;
        QTest::newRow("a file named like a command, after --")
            << QStringList{"--", "inventory"} << Mode::Window << QStringList{"inventory"} << ""
            << "" << false;
        QTest::newRow("help") << QStringList{"--help"} << Mode::Help << none << ""
                              << "" << false;
        QTest::newRow("short help") << QStringList{"-h"} << Mode::Help << none << ""
                                    << "" << false;
        QTest::newRow("help after a command")
            << QStringList{"inventory", "a.xls", "--help"} << Mode::Help << none << ""
            << "" << false;
        QTest::newRow("help wins over a wrong option")
            << QStringList{"--bunt", "--help"} << Mode::Help << none << ""
            << "" << false;
        QTest::newRow("version") << QStringList{"--version"} << Mode::Version << none << ""
                                 << "" << false;
        QTest::newRow("inventory of one file")
            << QStringList{"inventory", "a.xls"} << Mode::Inventory << QStringList{"a.xls"} << ""
            << "" << false;
        QTest::newRow("inventory keeps the argument order")
            << QStringList{"inventory", "c.xls", "a.xls", "b.xls"} << Mode::Inventory
            << QStringList{"c.xls", "a.xls", "b.xls"} << ""
            << "" << false;
        QTest::newRow("the same file twice is done twice")
            << QStringList{"inventory", "a.xls", "a.xls"} << Mode::Inventory
            << QStringList{"a.xls", "a.xls"} << ""
            << "" << false;
        QTest::newRow("csv before the files") << QStringList{"inventory", "--csv", "aus", "a.xls"}
                                              << Mode::Inventory << QStringList{"a.xls"} << "aus"
                                              << "" << false;
        QTest::newRow("csv after the files")
            << QStringList{"inventory", "a.xls", "b.xls", "--csv", "aus"} << Mode::Inventory
            << QStringList{"a.xls", "b.xls"} << "aus"
            << "" << false;
        QTest::newRow("csv with =") << QStringList{"inventory", "--csv=aus", "a.xls"}
                                    << Mode::Inventory << QStringList{"a.xls"} << "aus"
                                    << "" << false;
        QTest::newRow("files after -- may look like options")
            << QStringList{"inventory", "--", "--csv", "-"} << Mode::Inventory
            << QStringList{"--csv", "-"} << ""
            << "" << false;
        QTest::newRow("a lone dash is a file")
            << QStringList{"inventory", "-"} << Mode::Inventory << QStringList{"-"} << ""
            << "" << false;
        QTest::newRow("tokens") << QStringList{"tokens", "=SUM(A1)"} << Mode::Tokens << none << ""
                                << "=SUM(A1)" << false;
        QTest::newRow("tokens as a tree")
            << QStringList{"tokens", "--tree", "=SUM(A1)"} << Mode::Tokens << none << ""
            << "=SUM(A1)" << true;
        QTest::newRow("tree after the formula")
            << QStringList{"tokens", "=1+2", "--tree"} << Mode::Tokens << none << ""
            << "=1+2" << true;
        QTest::newRow("a formula after -- may start with a dash")
            << QStringList{"tokens", "--", "-1"} << Mode::Tokens << none << ""
            << "-1" << false;
        QTest::newRow("a formula with blanks is one argument")
            << QStringList{"tokens", "=A1 B1"} << Mode::Tokens << none << ""
            << "=A1 B1" << false;
    }
    void parses() {
        QFETCH(QStringList, arguments);
        QFETCH(Mode, mode);
        QFETCH(QStringList, files);
        QFETCH(QString, csvFolder);
        QFETCH(QString, formula);
        QFETCH(bool, tree);
        const CommandLine parsed = parseCommandLine(arguments);
        QCOMPARE(parsed.mode, mode);
        QCOMPARE(parsed.files, files);
        QCOMPARE(parsed.csvFolder, csvFolder);
        QCOMPARE(parsed.formula, formula);
        QCOMPARE(parsed.tree, tree);
        QVERIFY(parsed.error.isEmpty());
    }

    // Where the inventory goes besides JSON: CSV for Excel or one Excel workbook.
    void outputs_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("csvFolder");
        QTest::addColumn<bool>("forExcel");
        QTest::addColumn<QString>("xlsxFile");
        QTest::newRow("json") << QStringList{"inventory", "a.xls"} << "" << false << "";
        QTest::newRow("csv for excel")
            << QStringList{"inventory", "--csv-excel", "aus", "a.xls"} << "aus" << true << "";
        QTest::newRow("csv for excel with =")
            << QStringList{"inventory", "a.xls", "--csv-excel=aus"} << "aus" << true << "";
        QTest::newRow("xlsx") << QStringList{"inventory", "--xlsx", "inv.xlsx", "a.xls", "b.xls"}
                              << "" << false << "inv.xlsx";
        QTest::newRow("xlsx with =")
            << QStringList{"inventory", "--xlsx=inv.xlsx", "a.xls"} << "" << false << "inv.xlsx";
    }
    void outputs() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, csvFolder);
        QFETCH(bool, forExcel);
        QFETCH(QString, xlsxFile);
        const CommandLine parsed = parseCommandLine(arguments);
        QCOMPARE(parsed.mode, CommandLine::Mode::Inventory);
        QCOMPARE(parsed.csvFolder, csvFolder);
        QCOMPARE(parsed.csvForExcel, forExcel);
        QCOMPARE(parsed.xlsxFile, xlsxFile);
    }

    // Limits reach the run as given; unset ones stay unset (the engine's defaults apply).
    void limits_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QList<qint64>>("limits"); // max size, memory, after, above; -1 unset
        QTest::newRow("none") << QStringList{"inventory", "a.xls"} << QList<qint64>{-1, -1, -1, -1};
        QTest::newRow("all, both spellings")
            << QStringList{"inventory", "--max-size",      "20", "--engine-memory=0",
                           "a.xls",     "--recycle-after", "5",  "--recycle-above=900"}
            << QList<qint64>{20, 0, 5, 900};
    }
    void limits() {
        QFETCH(QStringList, arguments);
        QFETCH(QList<qint64>, limits);
        const CommandLine parsed = parseCommandLine(arguments);
        QCOMPARE(parsed.mode, Mode::Inventory);
        QCOMPARE(parsed.files, QStringList{"a.xls"});
        const std::optional<qint64> given[] = {
            parsed.maxFileMegabytes, parsed.engineMemoryMegabytes, parsed.recycleAfterWorkbooks,
            parsed.recycleAboveMegabytes};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(given[i].value_or(-1), limits[i]);
    }

    // scan, its workers and report: the database, the numbers and the page as given; the
    // defaults where none is.
    void scanAndReport() {
        CommandLine parsed = parseCommandLine({"scan", "mappen", "--jobs=3", "--timeout", "90",
                                               "--engine-memory", "500", "--", "-x.xls"});
        QCOMPARE(parsed.mode, Mode::Scan);
        QCOMPARE(parsed.files, (QStringList{"mappen", "-x.xls"}));
        QCOMPARE(parsed.database, QString("mappenlupe.sqlite"));
        QCOMPARE(parsed.jobs.value_or(-1), 3);
        QCOMPARE(parsed.timeoutSeconds.value_or(-1), 90);
        QCOMPARE(parsed.engineMemoryMegabytes.value_or(-1), 500);

        QVERIFY(!parsed.quickOnly && !parsed.withoutNames);

        parsed = parseCommandLine({"scan", "--db", "postgresql://h/inventar", "a.xls"});
        QCOMPARE(parsed.database, QString("postgresql://h/inventar"));
        QVERIFY(!parsed.jobs && !parsed.timeoutSeconds);

        parsed = parseCommandLine({"scan", "--ohne-personen", "a", "--quick"});
        QVERIFY(parsed.quickOnly && parsed.withoutNames);
        QCOMPARE(parsed.files, QStringList{"a"});

        parsed = parseCommandLine({"scan-worker", "--db=x.sqlite", "--slot", "2", "--timeout=5"});
        QCOMPARE(parsed.mode, Mode::ScanWorker);
        QCOMPARE(parsed.workerSlot.value_or(-1), 2);

        parsed = parseCommandLine({"report", "--html", "bericht.html"});
        QCOMPARE(parsed.mode, Mode::Report);
        QCOMPARE(parsed.htmlFile, QString("bericht.html"));
        QCOMPARE(parsed.database, QString("mappenlupe.sqlite"));
    }

    // diff takes two files in their order, --json and --format-apart anywhere, and after --
    // names like options.
    void diff_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("json");
        QTest::addColumn<bool>("formatApart");
        QTest::newRow("text") << QStringList{"diff", "alt.xls", "neu.xlsx"}
                              << QStringList{"alt.xls", "neu.xlsx"} << false << false;
        QTest::newRow("json between the files")
            << QStringList{"diff", "alt.json", "--json", "neu.json"}
            << QStringList{"alt.json", "neu.json"} << true << false;
        QTest::newRow("formats apart")
            << QStringList{"diff", "--format-apart", "alt.xls", "neu.xlsx", "--json"}
            << QStringList{"alt.xls", "neu.xlsx"} << true << true;
        QTest::newRow("files after --")
            << QStringList{"diff", "--json", "--", "--alt", "--format-apart"}
            << QStringList{"--alt", "--format-apart"} << true << false;
    }
    void diff() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, files);
        QFETCH(bool, json);
        QFETCH(bool, formatApart);
        const CommandLine parsed = parseCommandLine(arguments);
        QCOMPARE(parsed.mode, Mode::Diff);
        QCOMPARE(parsed.files, files);
        QCOMPARE(parsed.json, json);
        QCOMPARE(parsed.formatApart, formatApart);
    }

    void refuses_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << QStringList{"--bunt"} << "Unbekannte Option „--bunt“.";
        QTest::newRow("two files for the window")
            << QStringList{"a.xls", "b.xls"}
            << "Das Fenster öffnet genau eine Datei; mehrere Dateien nimmt „mappenlupe inventory "
               "DATEI...“.";
        QTest::newRow("nothing after --") << QStringList{"--"} << "Nach -- fehlt die Datei.";
        QTest::newRow("an empty file name for the window")
            << QStringList{""}
            << "Das Fenster öffnet genau eine Datei; mehrere Dateien nimmt „mappenlupe inventory "
               "DATEI...“.";
        QTest::newRow("version with more")
            << QStringList{"--version", "a.xls"} << "--version nimmt keine weiteren Argumente.";
        QTest::newRow("inventory without files")
            << QStringList{"inventory"} << "inventory braucht mindestens eine Datei.";
        QTest::newRow("inventory with only a folder") << QStringList{"inventory", "--csv", "aus"}
                                                      << "inventory braucht mindestens eine Datei.";
        QTest::newRow("csv without folder")
            << QStringList{"inventory", "a.xls", "--csv"} << "Zu --csv fehlt der Ordner.";
        QTest::newRow("csv with an empty folder")
            << QStringList{"inventory", "--csv=", "a.xls"} << "Zu --csv fehlt der Ordner.";
        QTest::newRow("csv twice") << QStringList{"inventory", "--csv", "a", "--csv", "b", "x.xls"}
                                   << "--csv ist mehrfach angegeben.";
        QTest::newRow("xlsx without a file")
            << QStringList{"inventory", "a.xls", "--xlsx"} << "Zu --xlsx fehlt die Datei.";
        QTest::newRow("csv and xlsx")
            << QStringList{"inventory", "--csv", "a", "--xlsx", "b.xlsx", "x.xls"}
            << "--csv und --xlsx schließen einander aus.";
        QTest::newRow("size limit without number")
            << QStringList{"inventory", "a.xls", "--max-size"} << "Zu --max-size fehlt die Zahl.";
        QTest::newRow("size limit of zero")
            << QStringList{"inventory", "--max-size=0", "a.xls"}
            << "--max-size braucht eine ganze Zahl von 1 bis 1000000, nicht „0“.";
        QTest::newRow("memory limit not a number")
            << QStringList{"inventory", "--engine-memory", "viel", "a.xls"}
            << "--engine-memory braucht eine ganze Zahl von 0 bis 1000000, nicht „viel“.";
        QTest::newRow("negative recycling")
            << QStringList{"inventory", "--recycle-after=-1", "a.xls"}
            << "--recycle-after braucht eine ganze Zahl von 0 bis 1000000, nicht „-1“.";
        QTest::newRow("limit twice")
            << QStringList{"inventory", "--recycle-above=1", "--recycle-above=2", "a.xls"}
            << "--recycle-above ist mehrfach angegeben.";
        QTest::newRow("unknown inventory option")
            << QStringList{"inventory", "--tree", "a.xls"} << "Unbekannte Option „--tree“.";
        QTest::newRow("an empty file name")
            << QStringList{"inventory", "a.xls", ""} << "Ein Dateiname ist leer.";
        QTest::newRow("tokens without formula")
            << QStringList{"tokens"} << "tokens braucht eine Formel.";
        QTest::newRow("tokens with two formulas")
            << QStringList{"tokens", "=1", "=2"}
            << "tokens nimmt genau eine Formel (in Anführungszeichen setzen, wenn sie "
               "Leerzeichen enthält).";
        QTest::newRow("an empty formula") << QStringList{"tokens", ""} << "Die Formel ist leer.";
        QTest::newRow("unknown tokens option")
            << QStringList{"tokens", "--csv", "=1"} << "Unbekannte Option „--csv“.";
        QTest::newRow("a formula that looks like an option")
            << QStringList{"tokens", "-1"} << "Unbekannte Option „-1“.";
        QTest::newRow("scan without paths")
            << QStringList{"scan", "--jobs", "2"}
            << "scan braucht mindestens eine Arbeitsmappe oder einen Ordner.";
        QTest::newRow("scan with no jobs")
            << QStringList{"scan", "--jobs=0", "a"}
            << "--jobs braucht eine ganze Zahl von 1 bis 1000000, nicht „0“.";
        QTest::newRow("scan with an empty database")
            << QStringList{"scan", "--db=", "a"} << "Zu --db fehlt die Datenbank.";
        QTest::newRow("scan with an unusable URL")
            << QStringList{"scan", "--db", "postgresql://h", "a"}
            << "Die Datenbank-URL „postgresql://h“ ist nicht brauchbar: nach dem Rechner fehlt "
               "/DATENBANK.";
        QTest::newRow("an unusable URL's password is not shown")
            << QStringList{"scan", "--db", "postgresql://u:geheim@h", "a"}
            << "Die Datenbank-URL „postgresql://u:***@h“ ist nicht brauchbar: nach dem Rechner "
               "fehlt /DATENBANK.";
        QTest::newRow("scan takes no csv")
            << QStringList{"scan", "--csv", "aus", "a"} << "Unbekannte Option „--csv“.";
        QTest::newRow("a flag twice")
            << QStringList{"scan", "--quick", "a", "--quick"} << "--quick ist mehrfach angegeben.";
        QTest::newRow("a flag with a value") << QStringList{"scan", "--ohne-personen=ja", "a"}
                                             << "--ohne-personen nimmt keinen Wert.";
        QTest::newRow("quick is scan's")
            << QStringList{"inventory", "--quick", "a.xls"} << "Unbekannte Option „--quick“.";
        QTest::newRow("a slot is for workers only")
            << QStringList{"scan", "--slot", "1", "a"} << "Unbekannte Option „--slot“.";
        QTest::newRow("workers take no files")
            << QStringList{"scan-worker", "a.xls"} << "scan-worker nimmt keine Dateien.";
        QTest::newRow("report without page")
            << QStringList{"report", "--db", "x.sqlite"} << "report braucht --html DATEI.";
        QTest::newRow("report with a file")
            << QStringList{"report", "--html", "a.html", "b.xls"}
            << "report nimmt keine Dateien; die Seite nennt --html DATEI.";
        QTest::newRow("diff with one file")
            << QStringList{"diff", "a.json"} << "diff vergleicht genau zwei Dateien: ALT NEU.";
        QTest::newRow("diff with three files") << QStringList{"diff", "a.json", "b.json", "c.json"}
                                               << "diff vergleicht genau zwei Dateien: ALT NEU.";
        QTest::newRow("diff with an empty file name")
            << QStringList{"diff", "a.json", ""} << "Ein Dateiname ist leer.";
        QTest::newRow("unknown diff option")
            << QStringList{"diff", "--csv", "a.json", "b.json"} << "Unbekannte Option „--csv“.";
        QTest::newRow("--format-apart is diff's alone")
            << QStringList{"inventory", "--format-apart", "a.xls"}
            << "Unbekannte Option „--format-apart“.";
        QTest::newRow("commands are case-sensitive")
            << QStringList{"Inventory", "a.xls"}
            << "Das Fenster öffnet genau eine Datei; mehrere Dateien nimmt „mappenlupe inventory "
               "DATEI...“.";
    }
    void refuses() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const CommandLine parsed = parseCommandLine(arguments);
        QCOMPARE(parsed.mode, Mode::Invalid);
        QCOMPARE(parsed.error, message + " (Hilfe: mappenlupe --help)");
    }
};

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
