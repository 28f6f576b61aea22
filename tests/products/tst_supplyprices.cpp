// Supply prices on screen: head office edits, resets and saves a center's
// prices; a center reads them; the list prints.
#include "app/screenregistry.h"
#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/report.h"
#include "products/supplypricelogic.h"
#include "products/supplyprices.h"
#include "capture.h"
#include "modal.h"
#include "testdb.h"
#include "gridinput.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

int rowOf(DataGrid *g, const QString &field, const QString &value)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->value(r, field).toString() == value)
            return r;
    return -1;
}


int overrides(const QString &center)
{
    return Db::main().scalar(s("SELECT COUNT(*) FROM SSMOT_PRICE WHERE P_CENTER = :C"), {{s(":C"), center}}).toInt();
}
} // namespace

class TestSupplyPrices : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    MessageCapture cap;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
        ScreenRegistry::registerAllScreens();
        cap.install();
    }
    void cleanupTestCase()
    {
        MessageCapture::uninstall();
        Report::setPreviewHandler({});
        Db::main().close();
        db.reset();
    }
    void init() { cap.reset(); }

    void headOfficeEditsResetsAndSaves()
    {
        actAsHeadOffice({s("FRMGOOD05")});
        SupplyPriceList list;
        list.show();
        list.criteria()->setValue(s("cb_Center"), s("0002"));
        list.search();
        QCOMPARE(list.grid()->rowCount(), 2);
        list.grid()->setCurrentRow(0);
        onModal(s("FRMGOOD05A"), [&](QDialog *d) {
            auto *dialog = static_cast<SupplyPriceDialog *>(d);
            DataGrid *g = dialog->grid();
            QCOMPARE(d->findChild<QLineEdit *>(s("edt_Center"))->text(), s("0002"));
            QVERIFY(d->findChild<QLineEdit *>(s("edt_Center"))->isReadOnly());
            QCOMPARE(g->rowCount(), Db::main().scalar(s("SELECT COUNT(*) FROM SSMOT")).toInt());
            const int row = rowOf(g, s("G_PCODE"), s("10002"));
            QCOMPARE(g->value(row, s("SEL_DATA")).toString(), s("N"));
            QStringList refusals;
            for (const char *bad : {"-1", "abc", "1-2"}) {
                cap.reset();
                typeCell(g, row, "P_PRICE3", s(bad));
                QCOMPARE(cap.messages.size(), 1);
                QTRY_VERIFY(g->editing()); // the cell stays open
                auto *e = qobject_cast<QLineEdit *>(g->view()->indexWidget(g->view()->currentIndex()));
                QCOMPARE(e->text(), s(bad));
                QTest::keyClick(e, Qt::Key_Escape); // cancels the cell only
                QTRY_VERIFY(!g->editing());
                QVERIFY(d->isVisible());
                refusals << cap.texts();
            }
            QCOMPARE(refusals.first(), s("공급가를 정확히 입력하세요."));
            cap.reset();
            typeCell(g, row, "P_PRICE3", s("0"));
            QVERIFY(cap.messages.isEmpty());
            QCOMPARE(g->value(row, s("SEL_DATA")).toString(), s("Y"));
            QTest::keyClick(g->view(), Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{s("자료가 등록되었습니다.")});
            QCOMPARE(overrides(s("0002")), 3);
            QCOMPARE(Db::main().scalar(s("SELECT P_PRICE3 FROM SSMOT_PRICE WHERE P_CENTER = '0002' AND P_CODE = '10002'")).toDouble(), 0.0);
            // "기본설정" and a save: the center buys at the base prices again.
            d->findChild<QPushButton *>(s("btn_Default"))->click();
            QTest::keyClick(g->view(), Qt::Key_F2);
            QCOMPARE(overrides(s("0002")), 0);
            d->reject();
        });
        list.grid()->view()->setFocus();
        QTest::keyClick(list.grid()->view(), Qt::Key_Return);
        QCOMPARE(list.grid()->rowCount(), 0); // searched again after the saves
    }

    // The dialog's own search needs a center; another code clears the grid.
    void newCenterNeedsItsCode()
    {
        actAsHeadOffice({s("FRMGOOD05")});
        SupplyPriceDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        d.findChild<QPushButton *>(s("btn_Search"))->click();
        QCOMPARE(cap.texts(), QStringList{s("센터No를 입력하세요")});
        QVERIFY(cap.messages.first().flags & MsgBox::Warning);
        auto *center = d.findChild<QLineEdit *>(s("edt_Center"));
        center->setText(s("0003"));
        QTest::keyClick(center, Qt::Key_Return); // unique: no picker
        QCOMPARE(d.findChild<QLineEdit *>(s("edt_CenterName"))->text(),
                 Db::main().scalar(s("SELECT C_NAME FROM CENTER WHERE C_CODE = '0003'")).toString());
        QVERIFY(d.searchPrices());
        QVERIFY(d.grid()->rowCount() > 0);
        center->setFocus();
        QTest::keyClick(center, Qt::Key_4);
        QCOMPARE(d.findChild<QLineEdit *>(s("edt_CenterName"))->text(), QString());
        QCOMPARE(d.grid()->rowCount(), 0);
    }

    void deleteAsksWithCenterAndProduct()
    {
        actAsHeadOffice({s("FRMGOOD05")});
        SupplyPriceList list;
        list.show();
        list.button(Command::Delete)->click();
        QCOMPARE(cap.texts(), QStringList{s("삭제할 자료가 존재하지 않습니다.")});
        cap.reset();
        list.criteria()->setValue(s("cb_Center"), s("0003"));
        list.search();
        list.grid()->setCurrentRow(0);
        cap.answer = QMessageBox::No;
        list.button(Command::Delete)->click();
        const QString center = Db::main().scalar(s("SELECT C_NAME FROM CENTER WHERE C_CODE = '0003'")).toString();
        QCOMPARE(cap.texts(), QStringList{s("[") + center + s("] 의 멀티비타민 골드공급가를 삭제하시겠습니까?")});
        QCOMPARE(overrides(s("0003")), 1);
        cap.reset();
        list.button(Command::Delete)->click();
        QCOMPARE(cap.texts().last(), s("자료가 삭제되었습니다."));
        QCOMPARE(overrides(s("0003")), 0);
    }

    // A center reads the prices head office set: its own center only, the
    // editing commands off, a double click opens the prices to look at.
    void centerReadsOnly()
    {
        Db::main().exec(s("INSERT INTO SSMOT_PRICE (P_CODE, P_CENTER, P_DATE1, P_DATE2, P_PRICE1, P_PRICE2, P_PRICE3, P_PRICE4, P_PRICE5) "
                          "VALUES ('10003', '0001', '20261201', '20261201', 65000, 26000, 44000, 42000, 43000)"));
        actAsCenterHead();
        SupplyPriceList list;
        list.show();
        QVERIFY(!list.criteria()->findChild<TComboBoxQel *>(s("cb_Center"))->isEnabled());
        for (Command c : {Command::New, Command::Modify, Command::Delete})
            QVERIFY(!list.button(c)->isEnabled());
        list.search();
        QCOMPARE(list.grid()->rowCount(), 1);
        list.grid()->setCurrentRow(0);
        bool viewed = false;
        onModal(s("FRMGOOD05A"), [&](QDialog *d) {
            viewed = true;
            QVERIFY(!d->findChild<QPushButton *>(s("btn_Save"))->isVisible());
            QCOMPARE(static_cast<SupplyPriceDialog *>(d)->titleText(), s("공급가 보기"));
            d->reject();
        });
        emit list.grid()->activated(0);
        QVERIFY(viewed);
    }

    // "출력(F9)" prints the list: the title and its rows, read back from the PDF.
    void printsTheList()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(s("list.pdf"));
        Report::setPreviewHandler([&](const Report::Layout &l, const QList<Report::Row> &rows) { Report::savePdf(pdf, l, rows); });
        actAsHeadOffice({s("FRMGOOD05")});
        Db::main().exec(s("INSERT INTO SSMOT_PRICE (P_CODE, P_CENTER, P_DATE1, P_DATE2, P_PRICE1, P_PRICE2, P_PRICE3, P_PRICE4, P_PRICE5) "
                          "VALUES ('10008', '0002', '20261201', '20261201', 12000, 4000, 8100, 7500, 7800)"));
        SupplyPriceList list;
        list.show();
        list.search();
        QTest::keyClick(list.grid()->view(), Qt::Key_F9);
        QProcess p;
        p.start(s("pdftotext"), {s("-layout"), pdf, s("-")});
        QVERIFY(p.waitForFinished(30000));
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        text.remove(QLatin1Char(' '));
        text.remove(QLatin1Char('?'));
        text.remove(QChar(0x01)); // how some fonts' blanks come out
        QVERIFY2(text.contains(s("공급가설정")), qPrintable(text));
        QVERIFY2(text.contains(s("주방세제리필")), qPrintable(text));
        QVERIFY2(text.contains(s("8,100")), qPrintable(text));
    }
};

QTEST_MAIN(TestSupplyPrices)
#include "tst_supplyprices.moc"
