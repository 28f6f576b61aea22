// The old server's tables brought in from files: three encodings, every
// value checked, all or nothing, and the counters and stock compared with
// what came in.
#include "schema/schema.h"
#include "server/dataimport.h"
#include "server/demodata.h"
#include "core/history.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Files = QMap<QString, QString>; // table -> text, lines joined by CRLF

// A small center: two centers, two members, two sales (the counter of their
// day left behind at 1), one receipt that explains the stock of one product
// while the other's stock no document explains.
Files fixture()
{
    Files f;
    f[u"CENTER"_s] = u"C_CODE,C_NAME,C_ODATE\r\n0001,\"강남센터\",20190301\r\n0002,부산센터,\"\"\r\n"_s;
    f[u"DISTRIBU"_s] = u"D_NO,D_NAME_H,D_CENTER,D_DATE,D_ADDR2\r\n"
                       "10001,김똠,0001,20190305,\"101동, \"\"가\"\"호\"\r\n"
                       "10002,이영희,0002,20190306,\r\n"_s;
    f[u"SSOMT"_s] = u"O_ONO,O_DNO,O_DNAME,O_CENCODE,O_DATE,O_AMOUNT,O_PV,O_REM,O_IDATE\r\n"
                    "1903050001,10001,김똠,0001,20190305,50000,40.5,\"첫 줄\r\n둘째 줄\",2019-03-05 10:11:12.345\r\n"
                    "1903050003,10002,이영희,0002,20190305,12000.0,10,,2019/03/05 11:00:00\r\n"_s;
    f[u"SSODT"_s] = u"D_ONO,D_SERIALNO,D_ONOSN,D_GCODE,D_GNAME,D_QTY,D_AMOUNT,D_GQTY\r\n"
                    "1903050001,1,190305000101,10001,상품 가,2,50000,\r\n"
                    "1903050003,1,190305000301,10002,상품 나,1.0,12000,1\r\n"_s;
    f[u"TJUNPYO"_s] = u"V_GUBUN,V_DATE,V_ONO\r\nSA,190305,1\r\n"_s;
    f[u"TCURJEGO"_s] = u"M_CENTER,M_GCODE,M_TYPE1,M_TYPE2,M_AQTY,M_BQTY\r\n0001,10001,,,5,0\r\n0001,10002,,,7,0\r\n"_s;
    f[u"TJIPGO"_s] = u"J_ONO,J_SERIALNO,J_ONOSN,J_DATE,J_CENTER,J_GCODE,J_QTY,J_GRADE\r\n"
                     "R1903040001,1,R190304000101,20190304,0001,10001,5,A\r\n"_s;
    return f;
}

QByteArray encode(const QString &text, const QString &encoding)
{
    if (encoding == u"UTF-8"_s)
        return text.toUtf8();
    if (encoding == u"UTF-16LE"_s) {
        QStringEncoder e(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
        return e.encode(text);
    }
    QStringEncoder e("windows-949");
    const QByteArray b = e.encode(text);
    Q_ASSERT(!e.hasError());
    return b;
}

void write(const QString &dir, const Files &files, const QString &encoding)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile f(QDir(dir).filePath(it.key() + u".csv"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(encode(it.value(), encoding));
    }
}

qint64 rowsIn(const Connection &c, const QStringList &tables)
{
    qint64 n = 0;
    for (const QString &t : tables)
        n += c.scalar(u"SELECT COUNT(*) FROM %1"_s.arg(t)).toLongLong();
    return n;
}

// Every row of the program's tables but `skip`, in key order, as text.
QStringList contents(const Connection &c, const QStringList &skip)
{
    QStringList out;
    for (const Schema::Table &t : Schema::tables()) {
        if (skip.contains(t.name))
            continue;
        QSqlQuery q = c.exec(u"SELECT * FROM %1 ORDER BY %2"_s.arg(t.name, t.key.isEmpty() ? u"1"_s : t.key.join(u", "_s)));
        while (q.next()) {
            QStringList row{t.name};
            for (int i = 0; i < q.record().count(); ++i)
                row << (q.value(i).isNull() ? u"<null>"_s : q.value(i).toString());
            out << row.join(u'|');
        }
    }
    return out;
}

} // namespace

class TestImport : public QObject
{
    Q_OBJECT
    QTemporaryDir tmp;

    QString folder() const { return tmp.filePath(u"in"_s); }

private slots:
    void initTestCase() { TESTDB_REQUIRE(); }

    void loadsEveryEncoding_data()
    {
        QTest::addColumn<QString>("encoding");
        for (const char *e : {"UTF-8", "UTF-16LE", "CP949"})
            QTest::newRow(e) << QString::fromLatin1(e);
    }
    void loadsEveryEncoding()
    {
        QFETCH(QString, encoding);
        TestDb db;
        Connection c = db.open();
        Schema::ensure(c);
        write(folder(), fixture(), encoding);

        const DataImport::Report r = DataImport::importFolder(c, folder());
        QVERIFY2(r.loaded, qPrintable(r.text()));
        QCOMPARE(r.tables.size(), 7);
        for (const DataImport::TableReport &t : r.tables) {
            // a file of ASCII alone reads the same in UTF-8 and CP949
            if (t.encoding != u"ASCII"_s || encoding == u"UTF-16LE"_s)
                QCOMPARE(t.encoding, encoding);
            QCOMPARE(t.refused, 0);
            QCOMPARE(t.loaded, t.read);
        }
        QCOMPARE(r.loadedRows(), 2 + 2 + 2 + 2 + 1 + 2 + 1);

        // the values as the center wrote them
        QCOMPARE(c.scalar(u"SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = '10001'"_s).toString(), u"김똠"_s);
        QCOMPARE(c.scalar(u"SELECT D_ADDR2 FROM DISTRIBU WHERE D_NO = '10001'"_s).toString(), u"101동, \"가\"호"_s);
        // nothing at all is no value, a quoted "" the empty text
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM DISTRIBU WHERE D_ADDR2 IS NULL AND D_NO = '10002'"_s).toInt(), 1);
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM CENTER WHERE C_ODATE = '' AND C_CODE = '0002'"_s).toInt(), 1);
        QCOMPARE(c.scalar(u"SELECT O_REM FROM SSOMT WHERE O_ONO = '1903050001'"_s).toString(), u"첫 줄\r\n둘째 줄"_s);
        QCOMPARE(c.scalar(u"SELECT O_PV FROM SSOMT WHERE O_ONO = '1903050001'"_s).toDouble(), 40.5);
        QCOMPARE(QDateTime::fromString(c.scalar(u"SELECT O_IDATE FROM SSOMT WHERE O_ONO = '1903050001'"_s).toString().replace(u'T', u' '),
                                       u"yyyy-MM-dd HH:mm:ss.zzz"_s),
                 QDateTime(QDate(2019, 3, 5), QTime(10, 11, 12, 345)));
        QCOMPARE(c.scalar(u"SELECT COUNT(*) FROM SSOMT WHERE O_REM IS NULL AND O_ONO = '1903050003'"_s).toInt(), 1);
        // an empty number takes the column's default; "1.0" is a whole number
        QCOMPARE(c.scalar(u"SELECT D_GQTY FROM SSODT WHERE D_ONO = '1903050001'"_s).toInt(), 0);
        QCOMPARE(c.scalar(u"SELECT D_QTY FROM SSODT WHERE D_ONO = '1903050003'"_s).toInt(), 1);

        // the sale counter stood at 1 with sale 3 stored: raised; the receipt had none
        QCOMPARE(c.scalar(u"SELECT V_ONO FROM TJUNPYO WHERE V_GUBUN = 'SA' AND V_DATE = '190305'"_s).toInt(), 3);
        QCOMPARE(c.scalar(u"SELECT V_ONO FROM TJUNPYO WHERE V_GUBUN = 'JG' AND V_DATE = '190304'"_s).toInt(), 1);
        QCOMPARE(r.counters.size(), 2);
        QVERIFY2(r.text().contains(u"SA 190305: 1 → 3"_s), qPrintable(r.text()));
        // 10001's 5 came by the receipt; 10002's 7 by nothing stored
        QCOMPARE(r.stockDifferences, 1);
        QVERIFY2(r.stock.first().contains(u"10002"_s) && r.stock.first().contains(u"정상 7"_s), qPrintable(r.stock.first()));
        c.close();
    }

    // One bad row anywhere refuses the whole folder: the report names the
    // file, the line and the reason, and no table holds a row.
    void badRowRefusesEverything_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        const Files f = fixture();
        QTest::newRow("too long for its bytes")
            << u"DISTRIBU"_s << QString(f[u"DISTRIBU"_s]).replace(u"이영희"_s, QString(21, QChar(0xAC00))) << u"3줄: D_NAME_H: 40바이트까지인데 42바이트"_s;
        QTest::newRow("a day that is none") << u"DISTRIBU"_s << QString(f[u"DISTRIBU"_s]).replace(u"20190305"_s, u"20190230"_s)
                                             << u"2줄: D_DATE: 날짜"_s;
        QTest::newRow("no whole number, in the last file read")
            << u"TJIPGO"_s << QString(f[u"TJIPGO"_s]).replace(u",5,A"_s, u",2.5,A"_s) << u"2줄: J_QTY: 정수가 아닙니다"_s;
        QTest::newRow("a line without its sale")
            << u"SSODT"_s << QString(f[u"SSODT"_s]).replace(u"1903050003,1,"_s, u"1903059999,1,"_s) << u"3줄: D_ONO 1903059999의 문서가 SSOMT에 없습니다"_s;
        QTest::newRow("a key twice, after a line break inside a field")
            << u"SSOMT"_s << QString(f[u"SSOMT"_s]).replace(u"1903050003,"_s, u"1903050001,"_s) << u"4줄: 키 1903050001이(가) 2줄과 같습니다"_s;
        QTest::newRow("a field missing") << u"CENTER"_s << QString(f[u"CENTER"_s]).replace(u"0002,부산센터,\"\""_s, u"0002,부산센터"_s)
                                          << u"3줄: 항목 수가 2개인데 머리글은 3개입니다"_s;
        QTest::newRow("a column the table lacks") << u"CENTER"_s << QString(f[u"CENTER"_s]).replace(u"C_ODATE"_s, u"C_OPENED"_s)
                                                   << u"CENTER 표에 C_OPENED 항목이 없습니다"_s;
        QTest::newRow("a table the program lacks") << u"ZIPCODE"_s << u"Z\r\n1\r\n"_s << u"이 프로그램에 ZIPCODE 표가 없습니다"_s;
        QTest::newRow("no counting the text of a value that cannot be stored")
            << u"CENTER"_s << QString(f[u"CENTER"_s]).replace(u"부산센터"_s, u"부산 🙂"_s) << u"3줄: C_NAME: CP949로 쓸 수 없는 문자"_s;
    }
    void badRowRefusesEverything()
    {
        QFETCH(QString, table);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        TestDb db;
        Connection c = db.open();
        Schema::ensure(c);
        Files files = fixture();
        files[table] = text;
        // an emoji has no CP949 form: that case is written in UTF-8
        write(folder(), files, text.contains(u"🙂"_s) ? u"UTF-8"_s : u"CP949"_s);

        const DataImport::Report r = DataImport::importFolder(c, folder());
        QVERIFY(!r.loaded);
        QVERIFY2(r.text().contains(reason), qPrintable(r.text()));
        QVERIFY2(r.text().contains(u"하나도 넣지 않았습니다"_s), qPrintable(r.text()));
        QCOMPARE(r.loadedRows(), 0);
        QCOMPARE(rowsIn(c, fixture().keys()), 0);
        c.close();
    }

    // Only into empty tables: a table with a row refuses the folder before
    // anything is read, and the row stays alone.
    void onlyIntoEmptyTables()
    {
        TestDb db;
        Connection c = db.open();
        Schema::ensure(c);
        c.exec(u"INSERT INTO CENTER (C_CODE, C_NAME) VALUES ('0009', '본사')"_s);
        write(folder(), fixture(), u"UTF-8"_s);
        const DataImport::Report r = DataImport::importFolder(c, folder());
        QVERIFY(!r.loaded);
        QVERIFY2(r.text().contains(u"CENTER 표에 이미 자료가 있습니다"_s), qPrintable(r.text()));
        QCOMPARE(rowsIn(c, fixture().keys()), 1);
        c.close();
    }

    // The demo database written out and read into an empty one holds the same
    // rows; the counters the demo left behind come up; numbered tables go on
    // numbering after the rows that came in.
    void exportThenImportGivesTheSameRows()
    {
        TestDb from;
        Connection a = from.open(u"from"_s);
        Schema::ensure(a);
        DemoData::load(a, QDate(2026, 6, 30));
        const QString dir = tmp.filePath(u"demo"_s);
        QDir(dir).removeRecursively();
        const QStringList written = DataImport::exportFolder(a, dir);
        QVERIFY(written.contains(u"SSODT"_s));

        TestDb to;
        Connection b = to.open(u"to"_s);
        b.setActor({u"importer"_s, {}, {}, {}, {}});
        Schema::ensure(b);
        const DataImport::Report r = DataImport::importFolder(b, dir);
        QVERIFY2(r.loaded, qPrintable(r.text()));
        const QStringList apart{u"TJUNPYO"_s, u"AUDIT_LOG"_s};
        QCOMPARE(contents(b, apart), contents(a, apart));
        // the history tells of each kept table loaded, with its rows
        QCOMPARE(b.scalar(u"SELECT COUNT(*) FROM AUDIT_LOG WHERE A_ACTION <> 'L'"_s).toInt(),
                 a.scalar(u"SELECT COUNT(*) FROM AUDIT_LOG"_s).toInt());
        const QString sales = b.scalar(u"SELECT A_CHANGES FROM AUDIT_LOG WHERE A_ACTION = 'L' AND A_TABLE = 'SSODT'"_s).toString();
        QCOMPARE(History::summary(sales), u"ROWS: → "_s + a.scalar(u"SELECT COUNT(*) FROM SSODT"_s).toString());
        QCOMPARE(b.scalar(u"SELECT A_UID FROM AUDIT_LOG WHERE A_ACTION = 'L' AND A_TABLE = 'SSODT'"_s).toString(), u"importer"_s);
        // every counter the demo kept is there, none lower
        QSqlQuery q = a.exec(u"SELECT V_GUBUN, V_DATE, V_ONO FROM TJUNPYO"_s);
        while (q.next())
            QVERIFY(b.scalar(u"SELECT V_ONO FROM TJUNPYO WHERE V_GUBUN = :G AND V_DATE = :D"_s,
                             {{u":G"_s, q.value(0)}, {u":D"_s, q.value(1)}})
                        .toInt()
                    >= q.value(2).toInt());
        const int top = b.scalar(u"SELECT MAX(G_KEY) FROM BM_NOTICE"_s).toInt();
        QVERIFY(top > 0);
        b.exec(u"INSERT INTO BM_NOTICE (G_TITLE) VALUES ('새 공지')"_s);
        QCOMPARE(b.scalar(u"SELECT MAX(G_KEY) FROM BM_NOTICE"_s).toInt(), top + 1);
        a.close();
        b.close();
    }
};

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
