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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

// Five fresh orders of center `center` dated 2026/12/11 (their states set by
// the caller), each with two lines; the numbers, oldest first.
QStringList prepare(const QString &center, int count = 5)
{
    Connection &c = Db::main();
    QStringList onos;
    for (int i = 0; i < count; ++i) {
        OrderLogic::Order o;
        o.header = {{s("O_DATE"), s("2026/12/11")}, {s("O_JUNGDATE"), s("2026/12/11")}, {s("O_OFF"), s("0")}, {s("O_ACCCHECK"), s("1")}};
        OrderLogic::applyCenter(c, center, o.header);
        for (const char *code : {"10005", "10001"}) {
            Document::Line l = Document::lineFromProduct(c, Document::order(), s(code), s("3"), center);
            l.serial = int(o.lines.size()) + 1;
            l.qty = i + 1;
            o.lines << l;
        }
        const QString ono = inTransaction(c, [&] { return OrderLogic::save(c, o, DialogMode::New, s("10001")); });
        c.exec(s("UPDATE ORDER_M SET O_OUTSTATUS = '1' WHERE O_ONO = :O"), {{s(":O"), ono}});
        onos << ono;
    }
    return onos;
}

void tick(OrderApprovalScreen &w, const QString &ono)
{
    for (int r = 0; r < w.grid()->rowCount(); ++r)
        if (w.keyOfRow(r) == ono)
            w.grid()->setValue(r, s("CHK"), s("Y"));
}

QString state(const QString &ono)
{
    return Db::main().rowKept(s("SELECT O_USE || '/' || COALESCE(O_USEDATE, '') FROM ORDER_M WHERE O_ONO = :O"), {{s(":O"), ono}}).value(0).toString();
}

QStringList pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(s("pdftotext"), {s("-layout"), pdf, s("-")});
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
                throw DbError(s("printer gone"));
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
        AppContext().LocalIp = s("10.0.0.7");
        Db::main().exec(s("UPDATE ORDER_M SET O_USE = '1' WHERE O_DATE = '20261211'"));
    }

    // The center edition: paid, unapproved orders of the own center; no
    // approval or withdrawal.
    void centerEdition()
    {
        const QStringList own = prepare(s("0001"), 2);
        prepare(s("0002"), 1);
        OrderApprovalScreen w;
        w.show();
        QVERIFY(!w.findChild<QPushButton *>(s("btn_Approve"))->isEnabled());
        QVERIFY(!w.findChild<QPushButton *>(s("btn_Cancel"))->isEnabled());
        QVERIFY(!w.criteria()->combo(s("cb_Center"))->isEnabled());
        w.search();
        QStringList found;
        for (int r = 0; r < w.grid()->rowCount(); ++r) {
            QCOMPARE(w.grid()->value(r, s("O_DNO")).toString(), s("0001"));
            QCOMPARE(w.grid()->value(r, s("O_USENM")).toString(), QString());
            found << w.keyOfRow(r);
        }
        QVERIFY(found.contains(own[0]) && found.contains(own[1]));
        // the lines follow the focused order
        w.grid()->setCurrentRow(found.indexOf(own[1]));
        QTRY_COMPARE(w.linesGrid()->rowCount(), 2);
        QCOMPARE(w.linesGrid()->value(0, s("D_QTY")).toInt(), 2);
    }

    // Head office: 승인 changes only the ticked unapproved orders, on the
    // 승인일자; 취소 only the approved ones without any movement.
    void approveAndWithdraw()
    {
        actAsHeadOffice({s("FRMCENT24")});
        const QStringList onos = prepare(s("0003"));
        Connection &c = Db::main();
        c.exec(s("UPDATE ORDER_M SET O_USE = '1', O_USEDATE = '20261101' WHERE O_ONO = :O"), {{s(":O"), onos[1]}});
        OrderApprovalScreen w;
        w.show();
        QVERIFY(w.findChild<QPushButton *>(s("btn_Approve"))->isEnabled());
        w.criteria()->setValue(s("cb_Use"), QString());
        w.criteria()->setValue(s("edt_CenterNo"), s("0003"));
        w.criteria()->setValue(s("edt_SDate1"), s("2026/12/11"));
        w.search();
        QCOMPARE(w.grid()->rowCount(), 5);
        for (const QString &ono : {onos[0], onos[1], onos[2]})
            tick(w, ono);
        // a bad 승인일자: nothing changes
        w.criteria()->setValue(s("edt_OkDate"), s("2026/12"));
        w.findChild<QPushButton *>(s("btn_Approve"))->click();
        QCOMPARE(cap.texts(), QStringList({s("주문을 승인 하시겠습니까?"), s("승인일자를 정확히 입력하세요")}));
        QCOMPARE(state(onos[0]), s("0/"));
        cap.reset();
        w.criteria()->setValue(s("edt_OkDate"), s("2026/12/12"));
        w.findChild<QPushButton *>(s("btn_Approve"))->click();
        QCOMPARE(state(onos[0]), s("1/20261212"));
        QCOMPARE(state(onos[1]), s("1/20261101"));
        QCOMPARE(state(onos[2]), s("1/20261212"));
        QCOMPARE(state(onos[3]), s("0/"));
        QCOMPARE(c.scalar(s("SELECT O_OKUSER FROM ORDER_M WHERE O_ONO = :O"), {{s(":O"), onos[0]}}).toString(), s("10000"));

        // a provisional release keeps the approval
        c.exec(s("UPDATE ORDER_D SET D_GQTY = 1 WHERE D_ONO = :O AND D_SERIALNO = 2"), {{s(":O"), onos[2]}});
        for (const QString &ono : onos)
            tick(w, ono);
        cap.reset();
        w.findChild<QPushButton *>(s("btn_Cancel"))->click();
        QCOMPARE(cap.texts(), QStringList{s("주문을 승인취소 하시겠습니까?")});
        QCOMPARE(state(onos[0]), s("0/"));
        QCOMPARE(state(onos[1]), s("0/"));
        QCOMPARE(state(onos[2]), s("1/20261212"));
        // No answers stop
        tick(w, onos[3]);
        cap.answer = QMessageBox::No;
        w.findChild<QPushButton *>(s("btn_Approve"))->click();
        QCOMPARE(state(onos[3]), s("0/"));
    }

    // 출력: the ticked orders in grid order, else the focused one; nothing
    // listed says so; the buffer is empty afterwards, a failing preview too.
    void printThroughTheBuffer()
    {
        const QStringList onos = prepare(s("0001"), 3);
        OrderApprovalScreen w;
        w.show();
        w.criteria()->setValue(s("edt_CenterNo"), s("NONE"));
        w.search();
        w.findChild<QPushButton *>(s("btn_Print"))->click();
        QCOMPARE(cap.texts(), QStringList{s("출력할 자료가 없습니다.")});
        QVERIFY(previews.isEmpty());
        cap.reset();
        w.criteria()->setValue(s("edt_CenterNo"), QString());
        w.criteria()->setValue(s("edt_SDate1"), s("2026/12/11"));
        w.search();
        QCOMPARE(w.keyOfRow(0), onos[2]); // newest first
        tick(w, onos[0]);
        tick(w, onos[2]);
        w.findChild<QPushButton *>(s("btn_Print"))->click();
        QCOMPARE(previews.size(), 1);
        QCOMPARE(previews[0].size(), 2);
        QCOMPARE(previews[0][0].value(s("O_ONO")).toString(), onos[2]);
        QCOMPARE(previews[0][1].value(s("O_ONO")).toString(), onos[0]);
        const QString key = AppContext().UserNo + AppContext().LocalIp;
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM PRN_BUFFER WHERE P_IP = :K"), {{s(":K"), key}}).toInt(), 0);
        // nothing ticked: the focused order; the preview fails, the buffer is emptied all the same
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            w.grid()->setValue(r, s("CHK"), s("N"));
        w.grid()->setCurrentRow(1);
        previewFails = true;
        w.findChild<QPushButton *>(s("btn_Print2"))->click();
        QCOMPARE(previews.size(), 2);
        QCOMPARE(previews[1].size(), 1);
        QCOMPARE(previews[1][0].value(s("O_ONO")).toString(), onos[1]);
        QCOMPARE(cap.texts().size(), 1);
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM PRN_BUFFER WHERE P_IP = :K"), {{s(":K"), key}}).toInt(), 0);
    }

    // Three orders, three pages in print order: approval date, fallbacks of
    // trade name and address, the head's e-mail once, the orders' amounts;
    // the single-item statement of an order without single items has no rows.
    void statementPdf()
    {
        Connection &c = Db::main();
        const QStringList onos = prepare(s("0002"), 3);
        // the center without business name or address; two members at position 20
        c.exec(s("UPDATE CENTER SET C_CO_NAME = NULL, C_CO_ADDR = '' WHERE C_CODE = '0002'"));
        c.exec(s("UPDATE DISTRIBU SET D_EMAIL = 'head@nuri.kr' WHERE D_NO = '10002'"));
        c.exec(s("UPDATE DISTRIBU SET D_JICCODE = '20', D_GUBUN = '2', D_EMAIL = 'other@nuri.kr' "
                 "WHERE D_NO = (SELECT MIN(D_NO) FROM DISTRIBU WHERE D_CENTER = '0002' AND D_NO <> '10002')"));
        c.exec(s("UPDATE ORDER_M SET O_USE = '1', O_USEDATE = '20261212', O_PRICE = 123450, O_VAT = 12345, O_AMOUNT = 135795 WHERE O_ONO = :O"),
               {{s(":O"), onos[1]}});
        c.exec(s("DELETE FROM ORDER_D2 WHERE D_ONO IN (:A, :B, :C)"), {{s(":A"), onos[0]}, {s(":B"), onos[1]}, {s(":C"), onos[2]}});
        QStringList gone;
        const QList<QVariantMap> rows = OrderLogic::fillStatements(c, s("pdf"), {onos[1], s("9912319999"), onos[0], onos[2]}, &gone);
        QCOMPARE(gone, QStringList{s("9912319999")});
        QCOMPARE(rows.size(), 3);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(s("statement.pdf"));
        QVERIFY(Report::savePdf(pdf, OrderApprovalScreen::statementLayout(c, false), rows));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 3);
        const QString owner = c.scalar(s("SELECT C_OWN FROM CENTER WHERE C_CODE = '0002'")).toString();
        const QString address = c.scalar(s("SELECT C_ADDR1 || C_ADDR2 FROM CENTER WHERE C_CODE = '0002'")).toString().remove(QLatin1Char(' '));
        for (int i = 0; i < 3; ++i) {
            const QString &page = pages[i];
            QVERIFY2(page.contains(s("거래명세표")), qPrintable(page));
            QVERIFY(page.contains(onos[i == 0 ? 1 : i == 1 ? 0 : 2]));
            QVERIFY2(page.contains(owner), qPrintable(page));
            QVERIFY2(page.contains(address), qPrintable(page));
            QVERIFY(page.contains(s("head@nuri.kr")));
            QVERIFY(!page.contains(s("other@nuri.kr")));
            QVERIFY(page.contains(s("멀티비타민골드")));
        }
        QVERIFY2(pages[0].contains(s("2026-12-12")), qPrintable(pages[0]));
        for (const char *amount : {"123,450", "12,345", "135,795"})
            QVERIFY2(pages[0].contains(s(amount)), amount);
        // an unapproved order: a blank date, never "--"
        QVERIFY(!pages[1].contains(s("--")));
        // single items: none stored, no rows
        QVERIFY(Report::savePdf(pdf, OrderApprovalScreen::statementLayout(c, true), rows.mid(0, 1)));
        const QStringList single = pdfPages(pdf);
        QCOMPARE(single.size(), 1);
        QVERIFY(!single[0].contains(s("멀티비타민골드")));
        QVERIFY(single[0].contains(s("135,795")));
        c.exec(s("DELETE FROM PRN_BUFFER"));
    }
};

QTEST_MAIN(TestOrderApproval)
#include "tst_orderapproval.moc"
