/*
 * Checks that runGuarded turns any exception escaping a handler into exactly one error box, and
 * that a handler that throws nothing shows no box. The box text is the exception's message and its
 * title is the application display name. Each data row pairs a throwing lambda with the expected
 * box count and text. The test function runs that lambda under a MessageBoxCatcher and compares
 * what was caught.
 */
#include "AutomationError.h"
#include "HandlerGuard.h"
#include "MessageBoxCatcher.h"

#include <functional>
#include <QtTest>
#include <stdexcept>

using Thrower = std::function<void()>;
// Registers the std::function type with Qt's meta-type system, which QTest::addColumn and QFETCH
// need in order to store handlers in data rows.
Q_DECLARE_METATYPE(Thrower)

class TestHandlerGuard : public QObject {
    Q_OBJECT

private slots:
    // The display name set here is the title the box is expected to carry in the check at the end
    // of the test function.
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Mappenlupe")); }

    void escapingExceptionBecomesErrorBox_data() {
        QTest::addColumn<Thrower>("handler");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QString>("message");
        QTest::newRow("no exception") << Thrower([] {}) << 0 << QString();
        QTest::newRow("automation error") << Thrower([] {
            throw excel::AutomationError(QStringLiteral("Objekt unterstützt diese Eigenschaft "
                                                        "oder Methode nicht: Quit"));
        }) << 1 << QStringLiteral("Objekt unterstützt diese Eigenschaft oder Methode nicht: Quit");
        QTest::newRow("engine lost") << Thrower([] {
            throw excel::EngineLostError(QStringLiteral("Die Tabellenkalkulation antwortet nicht"));
        }) << 1 << QStringLiteral("Die Tabellenkalkulation antwortet nicht");
        QTest::newRow("std exception, umlauts kept")
            << Thrower([] { throw std::invalid_argument("Formel ungültig"); }) << 1
            << QStringLiteral("Formel ungültig");
        // A thrown int has no message, so the box is expected to carry the fixed fallback text
        // instead.
        QTest::newRow("anything else")
            << Thrower([] { throw 42; }) << 1 << QStringLiteral("Unbekannter Fehler");
    }
    void escapingExceptionBecomesErrorBox() {
        QFETCH(Thrower, handler);
        QFETCH(int, boxes);
        QFETCH(QString, message);
        MessageBoxCatcher catcher;
        runGuarded(nullptr, handler); // returns: the program goes on
        QCOMPARE(catcher.count, boxes);
        QCOMPARE(catcher.text, message);
        // The title is compared only in rows that expect a box.
        if (boxes)
            QCOMPARE(catcher.title, QStringLiteral("Mappenlupe"));
    }
};

QTEST_MAIN(TestHandlerGuard)
#include "tst_handlerguard.moc"
