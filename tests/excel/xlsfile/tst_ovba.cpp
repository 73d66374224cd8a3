#include "ByteReader.h"
#include "LibId.h"
#include "OvbaDecompress.h"
#include "XlsFixture.h"

#include <QTest>

using namespace xlsfile;

class TestOvba : public QObject {
    Q_OBJECT

private slots:
    // The examples published with the compression algorithm.
    void publishedExamples_data() {
        QTest::addColumn<QByteArray>("compressed");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no compression")
            << QByteArray::fromHex("0119b000616263646566676800696a6b6c6d6e6f7000717273747576"
                                   "2e")
            << QByteArray("abcdefghijklmnopqrstuv.");
        QTest::newRow("normal compression")
            << QByteArray::fromHex("012fb00023616161626364658266007061676869" //
                                   "6a013808616b6c00206d6e6f70067102700400"   //
                                   "7273747576107778797a002c")
            << QByteArray("#aaabcdefaaaaghijaaaaaklaaamnopqaaaaaaaaaaaarstuvwxyzaaa");
    }
    void publishedExamples() {
        QFETCH(QByteArray, compressed);
        QTEST(decompressOvba(compressed, 1 << 20), "text");
    }

    void roundTrip_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<fixture::Chunks>("chunks");
        QByteArray repeated;
        for (int i = 0; i < 900; ++i)
            repeated += "Dim x" + QByteArray::number(i % 7) + " As Long\r\n";
        QByteArray noise;
        quint32 state = 7;
        while (noise.size() < 3 * 4096 + 17) {
            state = state * 1664525 + 1013904223;
            noise += char(state >> 24);
        }
        QTest::newRow("empty") << QByteArray() << fixture::Chunks::Compressed;
        QTest::newRow("one byte") << QByteArray("x") << fixture::Chunks::Compressed;
        QTest::newRow("long runs over chunks")
            << QByteArray(10000, 'a') << fixture::Chunks::Compressed;
        QTest::newRow("text over chunks") << repeated << fixture::Chunks::Compressed;
        QTest::newRow("raw chunks") << noise << fixture::Chunks::Raw;
        QTest::newRow("noise compressed") << noise << fixture::Chunks::Compressed;
    }
    void roundTrip() {
        QFETCH(QByteArray, text);
        QFETCH(fixture::Chunks, chunks);
        QCOMPARE(decompressOvba(fixture::compressOvba(text, chunks), 1 << 20), text);
    }

    void refusesMalformed_data() {
        QTest::addColumn<QByteArray>("container");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("wrong signature byte") << QByteArray::fromHex("0203b00061");
        QTest::newRow("wrong chunk signature") << QByteArray::fromHex("0103a00061");
        QTest::newRow("half a chunk header") << QByteArray::fromHex("0103");
        QTest::newRow("copy token at chunk start") << QByteArray::fromHex("0103b0010000");
        QTest::newRow("copy token reaching before the chunk")
            << QByteArray::fromHex("0105b0026162f000");
        QTest::newRow("copy token cut off") << QByteArray::fromHex("0103b00261ff");
        QTest::newRow("raw chunk cut off") << QByteArray::fromHex("01ff3f") + QByteArray(100, 'r');
        // 1 literal, then copies that would run the chunk past 4096 bytes
        QTest::newRow("chunk longer than 4096 bytes")
            << QByteArray::fromHex("0123b0fe61") + QByteArray::fromHex("ff0f").repeated(7) +
                   QByteArray::fromHex("ff") + QByteArray::fromHex("ff0f").repeated(8);
    }
    void refusesMalformed() {
        QFETCH(QByteArray, container);
        QVERIFY_THROWS_EXCEPTION(FormatError, decompressOvba(container, 1 << 20));
    }

    // A hostile container expands about 1300-fold; the limit stops it before memory runs out.
    void limitStopsExpansion() {
        const QByteArray bomb = fixture::compressOvba(QByteArray(64 * 4096, 'a'));
        QVERIFY(bomb.size() < 64 * 4096 / 100);
        QCOMPARE(decompressOvba(bomb, 64 * 4096).size(), 64 * 4096);
        QVERIFY_THROWS_EXCEPTION(FormatError, decompressOvba(bomb, 32 * 4096));
    }

    void libId_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("guid");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::newRow("extensibility")
            << QStringLiteral("*\\G{0002E157-0000-0000-C000-000000000046}#5.3#0#C:\\VBE6EXT.OLB#"
                              "Microsoft Visual Basic for Applications Extensibility 5.3")
            << QStringLiteral("{0002E157-0000-0000-C000-000000000046}") << 5 << 3;
        QTest::newRow("lower case")
            << QStringLiteral("*\\G{0002e157-0000-0000-c000-000000000046}#5.3#0##")
            << QStringLiteral("{0002E157-0000-0000-C000-000000000046}") << 5 << 3;
        QTest::newRow("hexadecimal versions")
            << QStringLiteral("*\\G{2DF8D04C-5BFA-101B-BDE5-00AA0044DE52}#1f.a#0#x#Office")
            << QStringLiteral("{2DF8D04C-5BFA-101B-BDE5-00AA0044DE52}") << 31 << 10;
        QTest::newRow("Macintosh path")
            << QStringLiteral("*\\H{00020430-0000-0000-C000-000000000046}#2.0#0#Mac:stdole#OLE")
            << QStringLiteral("{00020430-0000-0000-C000-000000000046}") << 2 << 0;
        QTest::newRow("project reference")
            << QStringLiteral("*\\CC:\\Makros\\Werkzeuge.xla") << QString() << 0 << 0;
        QTest::newRow("short GUID")
            << QStringLiteral("*\\G{0002E157-0000-0000-C000-00000000004}#5.3#0##") << QString() << 0
            << 0;
        QTest::newRow("no version")
            << QStringLiteral("*\\G{0002E157-0000-0000-C000-000000000046}") << QString() << 0 << 0;
        QTest::newRow("empty") << QString() << QString() << 0 << 0;
    }
    void libId() {
        QFETCH(QString, text);
        const LibId parsed = parseLibId(text);
        QTEST(parsed.guid, "guid");
        QTEST(parsed.major, "major");
        QTEST(parsed.minor, "minor");
    }
};

QTEST_GUILESS_MAIN(TestOvba)
#include "tst_ovba.moc"
