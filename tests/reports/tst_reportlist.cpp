#include "ReportList.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QtTest>

namespace {

ReportList makeList() {
    return ReportList({{QStringLiteral("Name"), 120}, {QStringLiteral("Anzahl"), 50}});
}

QStringList column(const ReportList& list, int c) {
    QStringList result;
    for (int r = 0; r < list.rows(); ++r)
        result << list.text(r, c);
    return result;
}

ReportList::SortKey byText(int c) {
    return {[c](const ReportList& l, int r) { return l.text(r, c); }, {}};
}

} // namespace

class TestReportList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void passesModelTesterThroughAppendFillSortClear() {
        ReportList list = makeList();
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int row = list.appendRow();
        list.setText(row, 0, QStringLiteral("b"));
        list.appendRow({QStringLiteral("a"), QStringLiteral("2")});
        list.sort(byText(0));
        list.clear();
        QCOMPARE(list.rows(), 0);
    }

    void headerAndCells() {
        ReportList list = makeList();
        list.appendRow({QStringLiteral("x")});
        QCOMPARE(list.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Anzahl"));
        QCOMPARE(list.captions(), QStringList({"Name", "Anzahl"}));
        QCOMPARE(list.text(0, 1), QString()); // a row filled half way keeps what it had
        QCOMPARE(list.text(5, 0), QString());
    }

    void textSortIgnoresCaseAndFollowsLocale() {
        ReportList list = makeList();
        for (const char* name : {"zeta", "Äpfel", "beta", "Alpha", "apfel"})
            list.appendRow({QString::fromUtf8(name)});
        list.sort(byText(0));
        const QStringList sorted = column(list, 0);
        QCOMPARE(sorted.first(), QStringLiteral("Alpha"));
        QCOMPARE(sorted.last(), QStringLiteral("zeta"));
        // The umlaut sorts with its base letter, not after z.
        QVERIFY(sorted.indexOf(QStringLiteral("Äpfel")) < sorted.indexOf(QStringLiteral("beta")));
    }

    void caseOnlyDifferencesCompareEqual() {
        ReportList list = makeList();
        list.appendRow({QStringLiteral("NAME"), QStringLiteral("1")});
        list.appendRow({QStringLiteral("a"), QStringLiteral("2")});
        list.appendRow({QStringLiteral("name"), QStringLiteral("3")});
        list.sort(byText(0));
        QCOMPARE(list.text(0, 0), QStringLiteral("a"));
        QCOMPARE(QSet<QString>({list.text(1, 0), list.text(2, 0)}),
                 QSet<QString>({"NAME", "name"}));
    }

    void numberSort() {
        ReportList list = makeList();
        for (const char* n : {"100", "2", "12"})
            list.appendRow({QString(), QString::fromLatin1(n)});
        list.sort({{}, [](const ReportList& l, int r) { return l.text(r, 1).toLongLong(); }});
        QCOMPARE(column(list, 1), QStringList({"2", "12", "100"}));
    }

    void selectionFollowsItsRowThroughSort() {
        ReportList list = makeList();
        list.appendRow({QStringLiteral("b"), QStringLiteral("B")});
        list.appendRow({QStringLiteral("a"), QStringLiteral("A")});
        const QPersistentModelIndex selected = list.index(0, 1);
        list.sort(byText(0));
        QCOMPARE(selected.row(), 1);
        QCOMPARE(selected.data().toString(), QStringLiteral("B"));
    }
};

QTEST_GUILESS_MAIN(TestReportList)
#include "tst_reportlist.moc"
