// 주문승인 on screen: the default search and the center edition's limits,
// approving and withdrawing ticked orders at head office, the statements
// through the print buffer (grid order, the focused order alone, nothing
// listed, a failing preview) and their PDF: pages, fallbacks, amounts.
#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/report.h"
#include "orders/orderapproval.h"
#include "orders/orderlogic.h"
#include "screensuite.h"

#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Five fresh orders of center `center` dated 2026/12/11 (their states set by
// the caller), each with two lines; the numbers, oldest first.
QStringList prepare(const QString &center, int count = 5)
{
    Connection &c = Db::main();
    QStringList onos;
    for (int i = 0; i < count; ++i) {
        OrderLogic::Order o;
        o.header = {{u"O_DATE"_s, u"2026/12/11"_s}, {u"O_JUNGDATE"_s, u"2026/12/11"_s}, {u"O_OFF"_s, u"0"_s}, {u"O_ACCCHECK"_s, u"1"_s}};
        OrderLogic::applyCenter(c, center, o.header);
        for (const char *code : {"10005", "10001"}) {
            Document::Line l = Document::lineFromProduct(c, Document::order(), QString::fromUtf8(code), u"3"_s, center);
            l.serial = int(o.lines.size()) + 1;
            l.qty = i + 1;
            o.lines << l;
        }
        const QString ono = inTransaction(c, [&] { return OrderLogic::save(c, o, DialogMode::New, u"10001"_s); });
        c.exec(u"UPDATE ORDER_M SET O_OUTSTATUS = '1' WHERE O_ONO = :O"_s, {{u":O"_s, ono}});
        onos << ono;
    }
    return onos;
}

void tick(OrderApprovalScreen &w, const QString &ono)
{
    for (int r = 0; r < w.grid()->rowCount(); ++r)
        if (w.keyOfRow(r) == ono)
            w.grid()->setValue(r, u"CHK"_s, u"Y"_s);
}

QString state(const QString &ono)
{
    return Db::main().rowKept(u"SELECT O_USE || '/' || COALESCE(O_USEDATE, '') FROM ORDER_M WHERE O_ONO = :O"_s, {{u":O"_s, ono}}).value(0).toString();
}

QStringList pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    p.waitForFinished(30000);
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.remove(QLatin1Char(' '));
    text.remove(QChar(0x01));
    return text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}
} // namespace

class TestOrderApproval : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;
    QList<QList<Report::Row>> previews;
    bool previewFails = false;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start(QDate(2026, 12, 12));
        Report::setPreviewHandler([this](const Report::Layout &, const QList<Report::Row> &rows) {
            previews << rows;
            if (previewFails)
                throw DbError(u"printer gone"_s);
        });
    }
    void cleanupTestCase()
    {
        Report::setPreviewHandler({});
        suite.stop();
    }
    void init()
    {
        suite.reset();
        previews.clear();
        previewFails = false;
        AppContext().LocalIp = u"10.0.0.7"_s;
        Db::main().exec(u"UPDATE ORDER_M SET O_USE = '1' WHERE O_DATE = '20261211'"_s);
    }

    // The center edition: paid, unapproved orders of the own center; no
    // approval or withdrawal.
    void centerEdition()
    {
        const QStringList own = prepare(u"0001"_s, 2);
        prepare(u"0002"_s, 1);
        OrderApprovalScreen w;
        w.show();
        QVERIFY(!w.findChild<QPushButton *>(u"btn_Approve"_s)->isEnabled());
        QVERIFY(!w.findChild<QPushButton *>(u"btn_Cancel"_s)->isEnabled());
        QVERIFY(!w.criteria()->combo(u"cb_Center"_s)->isEnabled());
        w.search();
        QStringList found;
        for (int r = 0; r < w.grid()->rowCount(); ++r) {
            QCOMPARE(w.grid()->value(r, u"O_DNO"_s).toString(), u"0001"_s);
            QCOMPARE(w.grid()->value(r, u"O_USENM"_s).toString(), QString());
            found << w.keyOfRow(r);
        }
        QVERIFY(found.contains(own[0]) && found.contains(own[1]));
        // the lines follow the focused order
        w.grid()->setCurrentRow(found.indexOf(own[1]));
        QTRY_COMPARE(w.linesGrid()->rowCount(), 2);
        QCOMPARE(w.linesGrid()->value(0, u"D_QTY"_s).toInt(), 2);
    }

    // Head office: 승인 changes only the ticked unapproved orders, on the
    // 승인일자; 취소 only the approved ones without any movement.
    void approveAndWithdraw()
    {
        actAsHeadOffice({u"FRMCENT24"_s});
        const QStringList onos = prepare(u"0003"_s);
        Connection &c = Db::main();
        c.exec(u"UPDATE ORDER_M SET O_USE = '1', O_USEDATE = '20261101' WHERE O_ONO = :O"_s, {{u":O"_s, onos[1]}});
        OrderApprovalScreen w;
        w.show();
        QVERIFY(w.findChild<QPushButton *>(u"btn_Approve"_s)->isEnabled());
        w.criteria()->setValue(u"cb_Use"_s, QString());
        w.criteria()->setValue(u"edt_CenterNo"_s, u"0003"_s);
        w.criteria()->setValue(u"edt_SDate1"_s, u"2026/12/11"_s);
        w.search();
        QCOMPARE(w.grid()->rowCount(), 5);
        for (const QString &ono : {onos[0], onos[1], onos[2]})
            tick(w, ono);
        // a bad 승인일자: nothing changes
        w.criteria()->setValue(u"edt_OkDate"_s, u"2026/12"_s);
        w.findChild<QPushButton *>(u"btn_Approve"_s)->click();
        QCOMPARE(cap.texts(), QStringList({u"주문을 승인 하시겠습니까?"_s, u"승인일자를 정확히 입력하세요"_s}));
        QCOMPARE(state(onos[0]), u"0/"_s);
        cap.reset();
        w.criteria()->setValue(u"edt_OkDate"_s, u"2026/12/12"_s);
        w.findChild<QPushButton *>(u"btn_Approve"_s)->click();
        QCOMPARE(state(onos[0]), u"1/20261212"_s);
        QCOMPARE(state(onos[1]), u"1/20261101"_s);
        QCOMPARE(state(onos[2]), u"1/20261212"_s);
        QCOMPARE(state(onos[3]), u"0/"_s);
        QCOMPARE(c.scalar(u"SELECT O_OKUSER FROM ORDER_M WHERE O_ONO = :O"_s, {{u":O"_s, onos[0]}}).toString(), u"10000"_s);

        // a provisional release keeps the approval
        c.exec(u"UPDATE ORDER_D SET D_GQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 2"_s, {{u":O"_s, onos[2]}});
        for (const QString &ono : onos)
            tick(w, ono);
        cap.reset();
        w.findChild<QPushButton *>(u"btn_Cancel"_s)->click();
        QCOMPARE(cap.texts(), QStringList{u"주문을 승인취소 하시겠습니까?"_s});
        QCOMPARE(state(onos[0]), u"0/"_s);
        QCOMPARE(state(onos[1]), u"0/"_s);
        QCOMPARE(state(onos[2]), u"1/20261212"_s);
        // No answers stop
        tick(w, onos[3]);
        cap.answer = QMessageBox::No;
        w.findChild<QPushButton *>(u"btn_Approve"_s)->click();
        QCOMPARE(state(onos[3]), u"0/"_s);
    }

    // 출력: the ticked orders in grid order, else the focused one; nothing
    // listed says so; the buffer is empty afterwards, a failing preview too.
    void printThroughTheBuffer()
    {
        const QStringList onos = prepare(u"0001"_s, 3);
        OrderApprovalScreen w;
        w.show();
        w.criteria()->setValue(u"edt_CenterNo"_s, u"NONE"_s);
        w.search();
        w.findChild<QPushButton *>(u"btn_Print"_s)->click();
        QCOMPARE(cap.texts(), QStringList{u"출력할 자료가 없습니다."_s});
        QVERIFY(previews.isEmpty());
        cap.reset();
        w.criteria()->setValue(u"edt_CenterNo"_s, QString());
        w.criteria()->setValue(u"edt_SDate1"_s, u"2026/12/11"_s);
        w.criteria()->setValue(u"edt_SDate2"_s, u"2026/12/11"_s); // the prepared orders' day
        w.search();
        QCOMPARE(w.keyOfRow(0), onos[2]); // newest first
        tick(w, onos[0]);
        tick(w, onos[2]);
        w.findChild<QPushButton *>(u"btn_Print"_s)->click();
        QCOMPARE(previews.size(), 1);
        QCOMPARE(previews[0].size(), 2);
        QCOMPARE(previews[0][0].value(u"O_ONO"_s).toString(), onos[2]);
        QCOMPARE(previews[0][1].value(u"O_ONO"_s).toString(), onos[0]);
        const QString key = AppContext().UserNo + AppContext().LocalIp;
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM PRN_BUFFER WHERE P_IP = :K"_s, {{u":K"_s, key}}).toInt(), 0);
        // nothing ticked: the focused order; the preview fails, the buffer is emptied all the same
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            w.grid()->setValue(r, u"CHK"_s, u"N"_s);
        w.grid()->setCurrentRow(1);
        previewFails = true;
        w.findChild<QPushButton *>(u"btn_Print2"_s)->click();
        QCOMPARE(previews.size(), 2);
        QCOMPARE(previews[1].size(), 1);
        QCOMPARE(previews[1][0].value(u"O_ONO"_s).toString(), onos[1]);
        QCOMPARE(cap.texts().size(), 1);
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM PRN_BUFFER WHERE P_IP = :K"_s, {{u":K"_s, key}}).toInt(), 0);
    }

    // Three orders, three pages in print order: approval date, fallbacks of
    // trade name and address, the head's e-mail once, the orders' amounts;
    // the single-item statement of an order without single items has no rows.
    void statementPdf()
    {
        Connection &c = Db::main();
        const QStringList onos = prepare(u"0002"_s, 3);
        // the center without business name or address; two members at position 20
        c.exec(u"UPDATE CENTER SET C_CO_NAME = NULL, C_CO_ADDR = '' WHERE C_CODE = '0002'"_s);
        c.exec(u"UPDATE DISTRIBU SET D_EMAIL = 'head@nuri.kr' WHERE D_NO = '10002'"_s);
        c.exec(u"UPDATE DISTRIBU SET D_JICCODE = '20', D_GUBUN = '2', D_EMAIL = 'other@nuri.kr' "
                 "WHERE D_NO = (SELECT MIN(D_NO) FROM DISTRIBU WHERE D_CENTER = '0002' AND D_NO <> '10002')"_s);
        c.exec(u"UPDATE ORDER_M SET O_USE = '1', O_USEDATE = '20261212', O_PRICE = 123450, O_VAT = 12345, O_AMOUNT = 135795 WHERE O_ONO = :O"_s,
               {{u":O"_s, onos[1]}});
        c.exec(u"DELETE FROM ORDER_D2 WHERE D_ONO IN (:A, :B, :C)"_s, {{u":A"_s, onos[0]}, {u":B"_s, onos[1]}, {u":C"_s, onos[2]}});
        QStringList gone;
        const QList<QVariantMap> rows = OrderLogic::fillStatements(c, u"pdf"_s, {onos[1], u"9912319999"_s, onos[0], onos[2]}, &gone);
        QCOMPARE(gone, QStringList{u"9912319999"_s});
        QCOMPARE(rows.size(), 3);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"statement.pdf"_s);
        QVERIFY(Report::savePdf(pdf, OrderApprovalScreen::statementLayout(c, false), rows));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 3);
        const QString owner = c.scalar(u"SELECT C_OWN FROM CENTER WHERE C_CODE = '0002'"_s).toString();
        const QString address = c.scalar(u"SELECT C_ADDR1 || C_ADDR2 FROM CENTER WHERE C_CODE = '0002'"_s).toString().remove(QLatin1Char(' '));
        for (int i = 0; i < 3; ++i) {
            const QString &page = pages[i];
            QVERIFY2(page.contains(u"거래명세표"_s), qPrintable(page));
            QVERIFY(page.contains(onos[i == 0 ? 1 : i == 1 ? 0 : 2]));
            QVERIFY2(page.contains(owner), qPrintable(page));
            QVERIFY2(page.contains(address), qPrintable(page));
            QVERIFY(page.contains(u"head@nuri.kr"_s));
            QVERIFY(!page.contains(u"other@nuri.kr"_s));
            QVERIFY(page.contains(u"멀티비타민골드"_s));
        }
        QVERIFY2(pages[0].contains(u"2026-12-12"_s), qPrintable(pages[0]));
        for (const char *amount : {"123,450", "12,345", "135,795"})
            QVERIFY2(pages[0].contains(QString::fromUtf8(amount)), amount);
        // an unapproved order: a blank date, never "--"
        QVERIFY(!pages[1].contains(u"--"_s));
        // single items: none stored, no rows
        QVERIFY(Report::savePdf(pdf, OrderApprovalScreen::statementLayout(c, true), rows.mid(0, 1)));
        const QStringList single = pdfPages(pdf);
        QCOMPARE(single.size(), 1);
        QVERIFY(!single[0].contains(u"멀티비타민골드"_s));
        QVERIFY(single[0].contains(u"135,795"_s));
        c.exec(u"DELETE FROM PRN_BUFFER"_s);
    }
};

QTEST_MAIN(TestOrderApproval)
#include "tst_orderapproval.moc"

