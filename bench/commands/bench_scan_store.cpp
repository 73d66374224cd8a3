// Rows per second scan writes into its database: WORKBOOKS contents of ROWS formula rows and
// 40 protocol lines each, each in its own transaction, as a worker writes them.
//   bench_scan_store TARGET [WORKBOOKS [ROWS]]   (TARGET: a new SQLite file or a postgresql:// URL)
#include "Privacy.h"
#include "ReportLists.h"
#include "ScanDatabase.h"
#include "ScanQueue.h"
#include "ScanSchema.h"
#include "StoreResult.h"

#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "bench_scan_store TARGET [WORKBOOKS [ROWS]]\n");
        return 2;
    }
    const int workbooks = arguments.size() > 2 ? arguments[2].toInt() : 200;
    const int rows = arguments.size() > 3 ? arguments[3].toInt() : 500;
    QString error;
    const auto target = scan::parseDatabaseTarget(arguments[1], &error);
    if (!target) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    try {
        scan::ScanDatabase database(*target);
        scan::createSchema(database);
        ReportLists lists;
        ReportList& formulas = lists[ListId::Formeln];
        for (int r = 1; r <= rows; ++r)
            formulas.appendRow({QStringLiteral("Daten"), QStringLiteral("$D$%1").arg(r),
                                QStringLiteral("=A%1*B%1+SUMME(C1:C%1)").arg(r), QString()});
        QStringList protocol;
        for (int line = 0; line < 40; ++line)
            protocol << QStringLiteral("- Anzahl irgendwas: %1").arg(line);

        const QString worker = QStringLiteral("bench:1");
        const scan::Privacy names;
        QElapsedTimer clock;
        clock.start();
        for (int w = 0; w < workbooks; ++w) {
            QSqlQuery insert = database.exec(
                QStringLiteral("INSERT INTO contents (sha256, size, format, status, worker) VALUES "
                               "(?, 0, 'xls', 'running', ?) RETURNING id"),
                {QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(w), worker});
            insert.next();
            const qint64 id = insert.value(0).toLongLong();
            insert.finish();
            scan::storeResult(database, id, worker, {QString(), {}, protocol, lists, 0}, names);
        }
        const double seconds = clock.elapsed() / 1000.0;
        const double written = double(workbooks) * (rows + protocol.size());
        std::printf("%-12s %d workbooks x (%d rows + %lld protocol lines): %.2f s, %.0f rows/s, "
                    "%.1f workbooks/s\n",
                    target->kind == scan::DatabaseTarget::Kind::Sqlite ? "SQLite" : "PostgreSQL",
                    workbooks, rows, static_cast<long long>(protocol.size()), seconds,
                    written / seconds, workbooks / seconds);
    } catch (const scan::DatabaseError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
