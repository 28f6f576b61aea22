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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

class TestMemberInfo : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;

    Connection &c() { return Db::main(); }
    int count(const QString &sql, const Params &p = {}) { return c().scalar(sql, p).toInt(); }
    QString field(MemberInfo &w, const char *column) { return w.findChild<TEditColor *>(s("edt_") + s(column))->text(); }
    void open(MemberInfo &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.criteria()->setValue(s("edt_SDate1"), s("2000/01/01"));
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
        QCOMPARE(w.criteria()->edit(s("edt_SDate1"))->text(), Helpers::MonthStartBack(3, QDate::currentDate()).toString(s("yyyy/MM/dd")));
        QCOMPARE(w.criteria()->edit(s("edt_SDate2"))->text(), QDate::currentDate().toString(s("yyyy/MM/dd")));
        QCOMPARE(w.grid()->rowCount(), 0);
        QVERIFY(w.member().isEmpty());
        QVERIFY(!w.findChild<QLabel *>(s("L_Delete"))->isVisible());
    }

    // A number typed and Enter: the member settles and all five grids fill.
    void fiveGrids()
    {
        MemberInfo w;
        open(w);
        w.criteria()->edit(s("edt_Search"))->setText(s("10001"));
        QTest::keyClick(w.criteria()->edit(s("edt_Search")), Qt::Key_Return);
        QCOMPARE(w.member(), s("10001"));
        QCOMPARE(w.criteria()->edit(s("edt_Search"))->text(), QString()); // emptied by the load
        QCOMPARE(field(w, "D_NAME_H"), c().scalar(s("SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = '10001'")).toString());
        QCOMPARE(w.grid()->rowCount(), count(s("SELECT COUNT(*) FROM SSOMT WHERE O_DNO = '10001' AND O_JUNGDATE >= '20000101'")));
        QVERIFY(w.grid()->rowCount() > 0);
        const QString ono = w.grid()->value(0, s("O_ONO")).toString();
        QCOMPARE(w.linesGrid()->rowCount(), count(s("SELECT COUNT(*) FROM SSODT WHERE D_ONO = :O"), {{s(":O"), ono}}));
        QCOMPARE(w.recommendedGrid()->rowCount(), count(s("SELECT COUNT(*) FROM DISTRIBU WHERE P_NO = '10001'")));
        const auto legs = Procedures::MAKE_GRPAMT(c(), QString(), s("20000101"), QDate::currentDate().toString(s("yyyyMMdd")), s("10001"));
        QCOMPARE(w.groupGrid()->rowCount(), legs.size());
        QVERIFY(w.groupGrid()->rowCount() > 0);
        // grid 5: the first leg's approved lines of the period, followed
        const QString leg = w.groupGrid()->value(0, s("P_DNO")).toString();
        const int lines = count(s("SELECT COUNT(*) FROM SSODT A JOIN SSOMT B ON A.D_ONO = B.O_ONO WHERE B.O_DNO = :D AND B.O_USE = '1' "
                                  "AND B.O_JUNGDATE >= '20000101'"),
                                {{s(":D"), leg}});
        QCOMPARE(w.groupLinesGrid()->rowCount(), lines);
        double pv = 0;
        for (int r = 0; r < w.groupLinesGrid()->rowCount(); ++r)
            pv += w.groupLinesGrid()->value(r, s("D_PV")).toDouble();
        QCOMPARE(pv, legs.first().value(s("P_SPV")).toDouble()); // the leg head's own PV: grid 5's footer
        if (w.groupGrid()->rowCount() > 1) {
            w.groupGrid()->setCurrentRow(1);
            QCOMPARE(w.groupLinesGrid()->value(0, s("O_DNO")).toString(), w.groupGrid()->value(1, s("P_DNO")).toString());
        }
        // a period whose start is after its end: no sales, no group sales
        w.criteria()->setValue(s("edt_SDate1"), s("2030/01/01"));
        QTest::mouseClick(w.findChild<QPushButton *>(s("btn_Reload")), Qt::LeftButton);
        QCOMPARE(w.grid()->rowCount(), 0);
        QCOMPARE(w.linesGrid()->rowCount(), 0);
        QCOMPARE(w.groupGrid()->rowCount(), 0);
        QCOMPARE(w.groupLinesGrid()->rowCount(), 0);
        QVERIFY(cap.messages.isEmpty());
    }

    // A withdrawn member is marked; a party that is no member clears the
    // panel and every grid.
    void withdrawnAndNoMember()
    {
        c().exec(s("UPDATE DISTRIBU SET D_DELETE = 'Y' WHERE D_NO = '10010'"));
        MemberInfo w;
        open(w);
        w.loadMember(s("10001"));
        QVERIFY(!w.findChild<QLabel *>(s("L_Delete"))->isVisible());
        w.loadMember(s("10010"));
        QVERIFY(w.findChild<QLabel *>(s("L_Delete"))->isVisible());
        c().exec(s("UPDATE DISTRIBU SET D_DELETE = 'N' WHERE D_NO = '10010'"));
        c().exec(s("INSERT INTO DISTRIBU (D_NO, D_GUBUN, D_NAME_H, P_NO) VALUES ('39999', '1', '협력업체', '10001')"));
        w.loadMember(s("39999")); // a party that is no member
        QVERIFY(w.member().isEmpty());
        QCOMPARE(field(w, "D_NAME_H"), QString());
        QVERIFY(!w.findChild<QLabel *>(s("L_Delete"))->isVisible());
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
        w.loadMember(s("10001"));
        bool ran = false;
        onModal(s("FRMDIST01A"), [&](QDialog *d) {
            ran = true;
            QCOMPARE(d->findChild<QLineEdit *>(s("edt_No"))->text(), s("10001"));
            QTimer::singleShot(100, d, &QDialog::reject);
        });
        QTest::mouseDClick(w.findChild<TEditColor *>(s("edt_D_NO")), Qt::LeftButton);
        QVERIFY(ran);
        actAsHeadOffice({s("FRMDIST03")});
        c().exec(s("DELETE FROM TAUTHOR WHERE R_CODE = '10000' AND P_CODE = 'FRMDIST01'"));
        QTest::keyClick(w.grid()->view(), Qt::Key_F2);
        QTest::keyClick(w.grid()->view(), Qt::Key_F4);
        QCOMPARE(cap.texts(), (QStringList{s("귀하는 신규 권한이 없습니다."), s("귀하는 수정 권한이 없습니다.")}));
    }

    // 판매등록 starts with the shown member; after a deletion the member is
    // loaded again, the sale gone.
    void saleButtons()
    {
        MemberInfo w;
        open(w);
        w.loadMember(s("10001"));
        bool ran = false;
        onModal(s("FRMSALE01A"), [&](QDialog *d) {
            ran = true;
            QCOMPARE(d->findChild<QLineEdit *>(s("edt_DNo"))->text(), s("10001"));
            QTimer::singleShot(100, d, &QDialog::reject);
        });
        w.findChild<QPushButton *>(s("btn_SaleNew"))->click();
        QVERIFY(ran);
        // a fresh, deletable sale of the member
        const QString ono = s("9912319999"), today = QDate::currentDate().toString(s("yyyyMMdd"));
        c().exec(s("INSERT INTO SSOMT (O_ONO, O_DNO, O_DNAME, O_CENCODE, O_DATE, O_JUNGDATE, O_USE, O_PAYED, O_AMOUNT, O_PV) "
                   "VALUES (:O, '10001', '김하늘', '0001', :T, :T, '0', '', 1000, 10)"),
                 {{s(":O"), ono}, {s(":T"), today}});
        c().exec(s("INSERT INTO SSODT (D_ONO, D_SERIALNO, D_ONOSN, D_GCODE, D_GNAME, D_QTY, D_PRICE, D_AMOUNT, D_PV, D_BV) "
                   "VALUES (:O, 1, :K, '10001', '상품', 1, 1000, 1000, 10, 9)"),
                 {{s(":O"), ono}, {s(":K"), ono + s("01")}});
        w.loadMember(s("10001"));
        const int before = w.grid()->rowCount();
        QVERIFY(w.selectKey(ono));
        w.findChild<QPushButton *>(s("btn_SaleDelete"))->click();
        QCOMPARE(cap.texts().last(), s("자료가 삭제되었습니다."));
        QCOMPARE(w.member(), s("10001"));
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
        w.loadMember(s("10001"));
        const QList<QPair<DataGrid *, QString>> grids{{w.recommendedGrid(), s("회원No")}, {w.groupGrid(), s("회원No")},
                                                      {w.groupLinesGrid(), s("정산일")}, {w.linesGrid(), s("No")}};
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
