// 회원정보 driven offscreen: from the look-up to the five grids, a withdrawn
// member, a party that is no member, a reversed period, 신규/수정 with the
// member list's rights, the sale buttons and the exports.
#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/sheetreader.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/exporter.h"
#include "members/memberinfo.h"
#include "server/procedures.h"
#include "modal.h"
#include "screensuite.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestMemberInfo : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;

    Connection &c() { return Db::main(); }
    int count(const QString &sql, const Params &p = {}) { return c().scalar(sql, p).toInt(); }
    QString field(MemberInfo &w, const char *column) { return w.findChild<TEditColor *>(u"edt_"_s + QString::fromUtf8(column))->text(); }
    void open(MemberInfo &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.criteria()->setValue(u"edt_SDate1"_s, u"2000/01/01"_s);
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start();
    }
    void cleanupTestCase() { suite.stop(); }
    void init() { suite.reset(); }

    // Opening: the period from day 1 three months back, nothing loaded.
    void opening()
    {
        MemberInfo w;
        w.show();
        QCOMPARE(w.criteria()->edit(u"edt_SDate1"_s)->text(), Helpers::MonthStartBack(3, QDate::currentDate()).toString(u"yyyy/MM/dd"_s));
        QCOMPARE(w.criteria()->edit(u"edt_SDate2"_s)->text(), QDate::currentDate().toString(u"yyyy/MM/dd"_s));
        QCOMPARE(w.grid()->rowCount(), 0);
        QVERIFY(w.member().isEmpty());
        QVERIFY(!w.findChild<QLabel *>(u"L_Delete"_s)->isVisible());
    }

    // A number typed and Enter: the member settles and all five grids fill.
    void fiveGrids()
    {
        MemberInfo w;
        open(w);
        w.criteria()->edit(u"edt_Search"_s)->setText(u"10001"_s);
        QTest::keyClick(w.criteria()->edit(u"edt_Search"_s), Qt::Key_Return);
        QCOMPARE(w.member(), u"10001"_s);
        QCOMPARE(w.criteria()->edit(u"edt_Search"_s)->text(), QString()); // emptied by the load
        QCOMPARE(field(w, "D_NAME_H"), c().scalar(u"SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = '10001'"_s).toString());
        QCOMPARE(w.grid()->rowCount(), count(u"SELECT COUNT(*) FROM SSOMT WHERE O_DNO = '10001' AND O_JUNGDATE >= '20000101'"_s));
        QVERIFY(w.grid()->rowCount() > 0);
        const QString ono = w.grid()->value(0, u"O_ONO"_s).toString();
        QCOMPARE(w.linesGrid()->rowCount(), count(u"SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"_s, {{u":O"_s, ono}}));
        QCOMPARE(w.recommendedGrid()->rowCount(), count(u"SELECT COUNT(*) FROM DISTRIBU WHERE P_NO = '10001'"_s));
        // the legs follow: the rest of the member is there meanwhile
        QCOMPARE(w.groupGrid()->footerText(2), u"…"_s);
        QTRY_VERIFY(!w.groupGrid()->footerPending());
        const auto legs = Procedures::MAKE_GRPAMT(c(), QString(), u"20000101"_s, QDate::currentDate().toString(u"yyyyMMdd"_s), u"10001"_s);
        QCOMPARE(w.groupGrid()->rowCount(), legs.size());
        QVERIFY(w.groupGrid()->rowCount() > 0);
        // grid 5: the first leg's approved lines of the period, followed
        const QString leg = w.groupGrid()->value(0, u"P_DNO"_s).toString();
        const int lines = count(u"SELECT COUNT(*) FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO WHERE B.O_DNO = :D AND B.O_USE = '1' "
                                  "AND B.O_JUNGDATE >= '20000101'"_s,
                                {{u":D"_s, leg}});
        QCOMPARE(w.groupLinesGrid()->rowCount(), lines);
        double pv = 0;
        for (int r = 0; r < w.groupLinesGrid()->rowCount(); ++r)
            pv += w.groupLinesGrid()->value(r, u"D_PV"_s).toDouble();
        QCOMPARE(pv, legs.first().value(u"P_SPV"_s).toDouble()); // the leg head's own PV: grid 5's footer
        if (w.groupGrid()->rowCount() > 1) {
            w.groupGrid()->setCurrentRow(1);
            QCOMPARE(w.groupLinesGrid()->value(0, u"O_DNO"_s).toString(), w.groupGrid()->value(1, u"P_DNO"_s).toString());
        }
        // a period whose start is after its end: no sales, no group sales
        w.criteria()->setValue(u"edt_SDate1"_s, u"2030/01/01"_s);
        QTest::mouseClick(w.findChild<QPushButton *>(u"btn_Reload"_s), Qt::LeftButton);
        QTRY_VERIFY(!w.groupGrid()->footerPending());
        QCOMPARE(w.grid()->rowCount(), 0);
        QCOMPARE(w.linesGrid()->rowCount(), 0);
        QCOMPARE(w.groupGrid()->rowCount(), 0);
        QCOMPARE(w.groupLinesGrid()->rowCount(), 0);
        QVERIFY(cap.messages.isEmpty());
    }

    // A member loaded while the legs of the one before are still worked
    // out: only the new member's legs show, with its first leg's lines.
    void anotherMemberBeforeTheLegs()
    {
        MemberInfo w;
        open(w);
        w.loadMember(u"10001"_s);
        w.loadMember(u"10002"_s);
        QTRY_VERIFY(!w.groupGrid()->footerPending());
        QTest::qWait(50); // nothing of 10001's arrives later
        const auto legs = Procedures::MAKE_GRPAMT(c(), QString(), Helpers::MonthStartBack(3, QDate::currentDate()).toString(u"yyyyMMdd"_s),
                                                  QDate::currentDate().toString(u"yyyyMMdd"_s), u"10002"_s);
        QStringList want, got;
        for (const QVariantMap &r : legs)
            want << r.value(u"P_DNO"_s).toString();
        QVERIFY(!want.isEmpty());
        for (int r = 0; r < w.groupGrid()->rowCount(); ++r)
            got << w.groupGrid()->value(r, u"P_DNO"_s).toString();
        QCOMPARE(got, want);
        QCOMPARE(w.groupGrid()->currentRow(), 0);
    }

    // A withdrawn member is marked; a party that is no member clears the
    // panel and every grid.
    void withdrawnAndNoMember()
    {
        c().exec(u"UPDATE DISTRIBU SET D_DELETE = 'Y' WHERE D_NO = '10010'"_s);
        MemberInfo w;
        open(w);
        w.loadMember(u"10001"_s);
        QVERIFY(!w.findChild<QLabel *>(u"L_Delete"_s)->isVisible());
        w.loadMember(u"10010"_s);
        QVERIFY(w.findChild<QLabel *>(u"L_Delete"_s)->isVisible());
        c().exec(u"UPDATE DISTRIBU SET D_DELETE = 'N' WHERE D_NO = '10010'"_s);
        c().exec(u"INSERT INTO DISTRIBU (D_NO, D_GUBUN, D_NAME_H, P_NO) VALUES ('39999', '1', '협력업체', '10001')"_s);
        w.loadMember(u"39999"_s); // a party that is no member
        QTRY_VERIFY(!w.groupGrid()->footerPending());
        QVERIFY(w.member().isEmpty());
        QCOMPARE(field(w, "D_NAME_H"), QString());
        QVERIFY(!w.findChild<QLabel *>(u"L_Delete"_s)->isVisible());
        QCOMPARE(w.grid()->rowCount(), 0);
        QCOMPARE(w.recommendedGrid()->rowCount(), 0);
        QCOMPARE(w.groupGrid()->rowCount(), 0);
        QCOMPARE(w.groupLinesGrid()->rowCount(), 0);
    }

    // 신규 searches the saved number; 수정 reloads; both with FRMDIST01's rights.
    void newAndModify()
    {
        MemberInfo w;
        open(w);
        w.loadMember(u"10001"_s);
        bool ran = false;
        onModal(u"FRMDIST01A"_s, [&](QDialog *d) {
            ran = true;
            QCOMPARE(d->findChild<QLineEdit *>(u"edt_No"_s)->text(), u"10001"_s);
            QTimer::singleShot(100, d, &QDialog::reject);
        });
        QTest::mouseDClick(w.findChild<TEditColor *>(u"edt_D_NO"_s), Qt::LeftButton);
        QVERIFY(ran);
        actAsHeadOffice({u"FRMDIST03"_s});
        c().exec(u"DELETE FROM TAUTHOR WHERE R_CODE = '10000' AND P_CODE = 'FRMDIST01'"_s);
        QTest::keyClick(w.grid()->view(), Qt::Key_F2);
        QTest::keyClick(w.grid()->view(), Qt::Key_F4);
        QCOMPARE(cap.texts(), (QStringList{u"귀하는 신규 권한이 없습니다."_s, u"귀하는 수정 권한이 없습니다."_s}));
    }

    // 판매등록 starts with the shown member; after a deletion the member is
    // loaded again, the sale gone.
    void saleButtons()
    {
        MemberInfo w;
        open(w);
        w.loadMember(u"10001"_s);
        bool ran = false;
        onModal(u"FRMSALE01A"_s, [&](QDialog *d) {
            ran = true;
            QCOMPARE(d->findChild<QLineEdit *>(u"edt_DNo"_s)->text(), u"10001"_s);
            QTimer::singleShot(100, d, &QDialog::reject);
        });
        w.findChild<QPushButton *>(u"btn_SaleNew"_s)->click();
        QVERIFY(ran);
        // a fresh, deletable sale of the member
        const QString ono = u"9912319999"_s, today = QDate::currentDate().toString(u"yyyyMMdd"_s);
        c().exec(u"INSERT INTO SSOMT (O_ONO, O_DNO, O_DNAME, O_CENCODE, O_DATE, O_JUNGDATE, O_USE, O_PAYED, O_AMOUNT, O_PV) "
                   "VALUES (:O, '10001', '김하늘', '0001', :T, :T, '0', '', 1000, 10)"_s,
                 {{u":O"_s, ono}, {u":T"_s, today}});
        c().exec(u"INSERT INTO SSODT (D_ONO, D_SERIALNO, D_ONOSN, D_GCODE, D_GNAME, D_QTY, D_PRICE, D_AMOUNT, D_PV, D_BV) "
                   "VALUES (:O, 1, :K, '10001', '상품', 1, 1000, 1000, 10, 9)"_s,
                 {{u":O"_s, ono}, {u":K"_s, ono + u"01"_s}});
        w.loadMember(u"10001"_s);
        const int before = w.grid()->rowCount();
        QVERIFY(w.selectKey(ono));
        w.findChild<QPushButton *>(u"btn_SaleDelete"_s)->click();
        QCOMPARE(cap.texts().last(), u"자료가 삭제되었습니다."_s);
        QCOMPARE(w.member(), u"10001"_s);
        QCOMPARE(w.grid()->rowCount(), before - 1);
        QVERIFY(!w.selectKey(ono));
    }

    // 엑셀: the grid entered last, the group grids too.
    void exports()
    {
        QTemporaryDir dir;
        Exporter::setExportFolder(dir.path());
        QStringList opened;
        Exporter::setOpener([&](const QString &f) {
            opened << f;
            return true;
        });
        MemberInfo w;
        open(w);
        w.loadMember(u"10001"_s);
        QTRY_VERIFY(!w.groupGrid()->footerPending());
        const QList<QPair<DataGrid *, QString>> grids{{w.recommendedGrid(), u"회원No"_s}, {w.groupGrid(), u"회원No"_s},
                                                      {w.groupLinesGrid(), u"정산일"_s}, {w.linesGrid(), u"No"_s}};
        for (const auto &[g, first] : grids) {
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            g->view()->setFocus();
            QTRY_COMPARE(w.lastGrid(), g);
            QTest::keyClick(g->view(), Qt::Key_F8);
            QVERIFY2(!opened.isEmpty(), qPrintable(cap.texts().join(QLatin1Char('/'))));
            const Sheet sheet = SheetReader::read(opened.last());
            QCOMPARE(sheet.text(2, 1).isEmpty(), false);
            opened.clear();
        }
        Exporter::setOpener({});
    }
};

QTEST_MAIN(TestMemberInfo)
#include "tst_memberinfo.moc"

