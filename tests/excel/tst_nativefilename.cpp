// File names from the system as bytes: valid UTF-8 reads as text, any other byte comes back as
// itself, so a name that is not UTF-8 reaches the same file again.
#include "NativeFileName.h"

#include <QtTest>

using excel::decodeFileName;
using excel::encodeFileName;

class TestNativeFileName : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("Mappe.xls") << "Mappe.xls";
        QTest::newRow("umlaut in UTF-8") << QByteArray("Gr\xc3\xb6\xc3\x9f"
                                                       "e.xls")
                                         << "Größe.xls";
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x93\x8a.xls") << "📊.xls";
        QTest::newRow("Latin-1 umlaut") << QByteArray("Gr\xf6\xdf"
                                                      "e.xls")
                                        << QString("Gr") + QChar(0xDCF6) + QChar(0xDCDF) + "e.xls";
        QTest::newRow("cut sequence at the end")
            << QByteArray("a\xc3") << QString("a") + QChar(0xDCC3);
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QString(QChar(0xDCC0)) + QChar(0xDCAF);
        QTest::newRow("encoded surrogate stays bytes")
            << QByteArray("\xed\xb3\xbf") << QString(QChar(0xDCED)) + QChar(0xDCB3) + QChar(0xDCBF);
        QTest::newRow("above U+10FFFF")
            << QByteArray("\xf4\x90\x80\x80")
            << QString(QChar(0xDCF4)) + QChar(0xDC90) + QChar(0xDC80) + QChar(0xDC80);
        QTest::newRow("byte-order mark at the start")
            << QByteArray("\xef\xbb\xbf.xls") << QString(QChar(0xFEFF)) + ".xls";
        QTest::newRow("byte-order mark after an escaped byte")
            << QByteArray("\xff\xef\xbb\xbf") << QString(QChar(0xDCFF)) + QChar(0xFEFF);
    }
    void roundTrip() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeFileName(bytes), text);
        QCOMPARE(encodeFileName(decodeFileName(bytes)), bytes);
    }

    // A text typed by the user (no escaped bytes) is plain UTF-8.
    void ordinaryTextIsUtf8() {
        const QString text = QStringLiteral("Übersicht 📊.xls");
        QCOMPARE(encodeFileName(text), text.toUtf8());
    }
};

QTEST_APPLESS_MAIN(TestNativeFileName)
#include "tst_nativefilename.moc"
