// Comma-separated files as the old server's export tools and spreadsheets
// write them: quoting, line breaks inside fields, the line each record
// starts on, and the encoding found from the bytes.
#include "core/csvreader.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Everything one pass of the reader yields: each record, the line it started on, the error left at
// the end and the encoding it settled on.
struct Read
{
    QList<QStringList> records;
    QList<qint64> lines;
    QString error;
    CsvReader::Encoding encoding;
};

// Reads the bytes through a QBuffer in pieces of chunk bytes until next returns false. Error and
// encoding are taken only after the loop, so they describe where reading stopped.
Read readAll(const QByteArray &bytes, int chunk)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    CsvReader r(&b, chunk);
    Read out;
    QStringList f;
    while (r.next(f)) {
        out.records << f;
        // line() is read right after next, so the test data holds the start line of the record
        // just returned.
        out.lines << r.line();
    }
    out.error = r.error();
    out.encoding = r.encoding();
    return out;
}

} // namespace

class TestCsvReader : public QObject
{
    Q_OBJECT

private slots:
    void records_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::addColumn<QList<qint64>>("lines");
        using R = QList<QStringList>;
        using L = QList<qint64>;
        QTest::newRow("plain, CRLF, no line end at the end")
            << QByteArray("A,B\r\n1,2\r\n3,4") << R{{u"A"_s, u"B"_s}, {u"1"_s, u"2"_s}, {u"3"_s, u"4"_s}} << L{1, 2, 3};
        QTest::newRow("quoted comma and doubled quotes")
            << QByteArray("\"a,b\",\"say \"\"hi\"\"\"\n") << R{{u"a,b"_s, u"say \"hi\""_s}} << L{1};
        QTest::newRow("line breaks inside a field count as lines")
            << QByteArray("1,\"one\r\ntwo\nthree\"\n2,x\n") << R{{u"1"_s, u"one\r\ntwo\nthree"_s}, {u"2"_s, u"x"_s}} << L{1, 4};
        QTest::newRow("empty fields, quoted empty, trailing comma")
            << QByteArray(",\"\",\n") << R{{QString(), QString(), QString()}} << L{1};
        QTest::newRow("blank lines passed over, CR alone ends a line")
            << QByteArray("a\r\n\r\nb\rc\n\n") << R{{u"a"_s}, {u"b"_s}, {u"c"_s}} << L{1, 3, 4};
        QTest::newRow("a quote inside unquoted text is text")
            << QByteArray("12\"inch,x\n") << R{{u"12\"inch"_s, u"x"_s}} << L{1};
    }
    void records()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, records);
        QFETCH(QList<qint64>, lines);
        // the same records whatever the size of the pieces read
        for (int chunk : {16, 17, 1 << 20}) {
            const Read r = readAll(bytes, chunk);
            QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
            QCOMPARE(r.records, records);
            QCOMPARE(r.lines, lines);
        }
    }

    // Nothing between the commas is no value; "" is the empty text.
    void emptyAndNothingDiffer()
    {
        // Field 0 is a, field 1 is a quoted empty, field 2 has nothing between its commas, and
        // field 3 is a quoted empty again.
        const Read r = readAll("a,\"\",,\"\"\n", 1 << 20);
        QCOMPARE(r.records.size(), 1);
        const QStringList &f = r.records.first();
        QCOMPARE(f.size(), 4);
        QVERIFY(!f.at(0).isNull());
        QVERIFY(!f.at(1).isNull() && f.at(1).isEmpty());
        QVERIFY(f.at(2).isNull());
        QVERIFY(!f.at(3).isNull() && f.at(3).isEmpty());
    }

    void unclosedQuoteIsAnError()
    {
        // The record before the unclosed quote is still delivered; after it only the error
        // remains.
        const Read r = readAll("a,b\n1,\"open\n2,3\n", 16);
        QCOMPARE(r.records.size(), 1);
        QVERIFY(r.error.contains(u"따옴표"_s));
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        const QString text = u"이름,메모\r\n김똠,\"가, 나\"\r\n"_s;
        // Encodes the sample text in the given UTF-16 byte order with a leading BOM.
        auto utf16 = [&](QStringConverter::Encoding e) {
            QStringEncoder enc(e, QStringEncoder::Flag::WriteBom);
            return QByteArray(enc.encode(text));
        };
        QTest::newRow("UTF-8") << text.toUtf8() << int(CsvReader::Encoding::Utf8);
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << int(CsvReader::Encoding::Utf8);
        QTest::newRow("UTF-16LE with BOM") << utf16(QStringConverter::Utf16LE) << int(CsvReader::Encoding::Utf16LE);
        QTest::newRow("UTF-16BE with BOM") << utf16(QStringConverter::Utf16BE) << int(CsvReader::Encoding::Utf16BE);
        // written out by hand: 이름 C0CC B8A7, 메모 B8DE B8F0, 김 B1E8, 똠 8C63 (beyond EUC-KR), 가 B0A1, 나 B3AA
        QTest::newRow("CP949") << QByteArray::fromHex("c0ccb8a72cb8deb8f00d0a"
                                                      "b1e88c632c22b0a12c20b3aa220d0a")
                               << int(CsvReader::Encoding::Cp949);
        // the first piece is all ASCII: the Hangul further on still decides
        QTest::newRow("CP949 after a long ASCII start")
            << QByteArray("A,B\r\n") + QByteArray(40, 'x') + QByteArray(",y\r\n") + QByteArray::fromHex("b1e88c632c22b0a12c20b3aa220d0a")
            << int(CsvReader::Encoding::Cp949);
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        for (int chunk : {16, 1 << 20}) {
            const Read r = readAll(bytes, chunk);
            QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
            QCOMPARE(int(r.encoding), encoding);
            // Every row ends with the same record, so comparing the last one checks the decoding
            // of each encoding.
            QCOMPARE(r.records.last(), (QStringList{u"김똠"_s, u"가, 나"_s}));
        }
    }

    // UTF-8 by its first Hangul, broken further on: the reader stops and says so.
    void undecodableBytesStop()
    {
        // The ASCII and UTF-8 bytes come to exactly 16 (4 + 8 + 4), so 0xFF 0xFE begin the second
        // 16-byte piece. By then the Hangul has settled the encoding as UTF-8.
        const QByteArray bytes = u"a,b\n가,나\nxxxx"_s.toUtf8() + QByteArray("\xFF\xFE,x\n");
        const Read r = readAll(bytes, 16);
        QVERIFY(!r.error.isEmpty());
        QVERIFY2(r.error.contains(u"UTF-8"_s), qPrintable(r.error));
    }
};

QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
