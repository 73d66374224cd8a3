#include "AutomationError.h"
#include "Dispatch.h"
#include "Variant.h"

#include <QLocale>
#include <QtTest>

using excel::Args;
using excel::AutomationError;
using excel::Variant;

Q_DECLARE_METATYPE(Variant)

namespace {

// Answers every member with its name and records by-reference writes.
class EchoObject : public excel::Dispatch {
public:
    Variant invoke(const QString& member, Args& args) override {
        if (excel::isMember(member, "Fail"))
            throw AutomationError(QStringLiteral("engine says no"));
        if (excel::isMember(member, "SetSecond") && args.size() == 2)
            args[1] = Variant(42);
        return Variant(member);
    }
    void put(const QString& member, const Args&, const Variant& value) override {
        lastPut = member + QLatin1Char('=') + value.toString();
    }
    QString lastPut;
};

} // namespace

class TestVariant : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void toInt_data() {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("half down to even") << Variant(12.5) << 12;
        QTest::newRow("half up to even") << Variant(13.5) << 14;
        QTest::newRow("negative half") << Variant(-2.5) << -2;
        QTest::newRow("quarter") << Variant(48.75) << 49;
        QTest::newRow("integer") << Variant(7) << 7;
        QTest::newRow("empty") << Variant() << 0;
        QTest::newRow("true") << Variant(true) << -1;
        QTest::newRow("false") << Variant(false) << 0;
        QTest::newRow("numeric text") << Variant("12") << 12;
        QTest::newRow("text half") << Variant("0.5") << 0;
    }
    void toInt() {
        QFETCH(Variant, value);
        QFETCH(int, expected);
        QCOMPARE(value.toInt(), expected);
    }

    void toIntRaises_data() {
        QTest::addColumn<Variant>("value");
        QTest::newRow("null") << Variant::null();
        QTest::newRow("error value") << Variant::error(2007);
        QTest::newRow("text") << Variant("abc");
        QTest::newRow("overflow") << Variant(3e10);
        QTest::newRow("missing") << Variant::missing();
        QTest::newRow("nothing") << Variant(excel::DispatchPtr());
    }
    void toIntRaises() {
        QFETCH(Variant, value);
        QVERIFY_THROWS_EXCEPTION(AutomationError, value.toInt());
    }

    void toBool_data() {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("zero") << Variant(0) << false;
        QTest::newRow("one") << Variant(1) << true;
        QTest::newRow("two") << Variant(2) << true;
        QTest::newRow("minus one") << Variant(-1) << true;
        QTest::newRow("zero double") << Variant(0.0) << false;
        QTest::newRow("empty") << Variant() << false;
        QTest::newRow("text True") << Variant("True") << true;
        QTest::newRow("text false") << Variant("false") << false;
    }
    void toBool() {
        QFETCH(Variant, value);
        QFETCH(bool, expected);
        QCOMPARE(value.toBool(), expected);
    }

    void toString_data() {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << Variant() << QString();
        QTest::newRow("integer") << Variant(-12) << QStringLiteral("-12");
        QTest::newRow("double") << Variant(1.5) << QStringLiteral("1.5");
        QTest::newRow("large double, no grouping") << Variant(1234567.0) << QStringLiteral("1234567");
        QTest::newRow("boolean") << Variant(true) << QStringLiteral("True");
        QTest::newRow("text") << Variant("=5") << QStringLiteral("=5");
    }
    void toString() {
        QFETCH(Variant, value);
        QFETCH(QString, expected);
        QCOMPARE(value.toString(), expected);
    }

    void doubleToStringFollowsLocale() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString text = Variant(1234.5).toString();
        QLocale::setDefault(QLocale::c());
        QCOMPARE(text, QStringLiteral("1234,5"));
    }

    void emptyAndNullTests() {
        QVERIFY(Variant().isEmpty());
        QVERIFY(!Variant().isNull());
        QVERIFY(Variant::null().isNull());
        QVERIFY(!Variant::null().isEmpty());
        QVERIFY(Variant(excel::DispatchPtr()).isNothing());
        QVERIFY(!Variant(std::make_shared<EchoObject>()).isNothing());
        QVERIFY(Variant::missing().isMissing());
    }

    void nullAndErrorDoNotBecomeText() {
        QVERIFY_THROWS_EXCEPTION(AutomationError, Variant::null().toString());
        QVERIFY_THROWS_EXCEPTION(AutomationError, Variant::error(2007).toString());
        QCOMPARE(Variant::error(2007).errorCode(), 2007);
    }

    void arrayIsOneBased() {
        const Variant a = Variant::array(2, 3, {1, 2, 3, 4, 5, 6});
        QCOMPARE(a.arrayRows(), 2);
        QCOMPARE(a.arrayColumns(), 3);
        QCOMPARE(a.at(1, 1).toInt(), 1);
        QCOMPARE(a.at(2, 3).toInt(), 6);
        QVERIFY_THROWS_EXCEPTION(AutomationError, a.at(0, 1));
        QVERIFY_THROWS_EXCEPTION(AutomationError, a.at(3, 1));
        QVERIFY_THROWS_EXCEPTION(AutomationError, Variant::array(2, 2, {1}));
    }

    void memberFailureCarriesEngineMessage() {
        const Variant object(std::make_shared<EchoObject>());
        try {
            object.call(QStringLiteral("Fail"));
            QFAIL("no exception");
        } catch (const AutomationError& e) {
            QCOMPARE(e.message(), QStringLiteral("engine says no"));
        }
    }

    void memberAccessOnNonObjectRaises_data() {
        QTest::addColumn<Variant>("value");
        QTest::newRow("empty") << Variant();
        QTest::newRow("null") << Variant::null();
        QTest::newRow("number") << Variant(1);
        QTest::newRow("nothing") << Variant(excel::DispatchPtr());
    }
    void memberAccessOnNonObjectRaises() {
        QFETCH(Variant, value);
        QVERIFY_THROWS_EXCEPTION(AutomationError, value.get(QStringLiteral("Count")));
        QVERIFY_THROWS_EXCEPTION(AutomationError, value.put(QStringLiteral("Visible"), true));
    }

    void getPutAndByReferenceArguments() {
        auto echo = std::make_shared<EchoObject>();
        const Variant object(echo);
        QCOMPARE(object.get(QStringLiteral("Name")).toString(), QStringLiteral("Name"));
        object.put(QStringLiteral("Visible"), true);
        QCOMPARE(echo->lastPut, QStringLiteral("Visible=True"));
        Args args{Variant(5), Variant(0)};
        object.invoke(QStringLiteral("setsecond"), args);
        QCOMPARE(args[1].toInt(), 42);
    }
};

QTEST_GUILESS_MAIN(TestVariant)
#include "tst_variant.moc"
