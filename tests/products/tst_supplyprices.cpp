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

using namespace Qt::StringLiterals;

namespace {

// Returns the first row whose field text equals value, or -1 if none does. Callers index with the
// result directly, so the value must be in the grid.
int rowOf(DataGrid *g, const QString &field, const QString &value)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->value(r, field).toString() == value)
            return r;
    return -1;
}


// Counts the center's own stored prices. Saves and deletes are checked through the database rather
// than through what the grid shows.
int overrides(const QString &center)
{
    return Db::main().scalar(u"SELECT COUNT(*) FROM SSMOT_PRICE WHERE P_CENTER = :C"_s, {{u":C"_s, center}}).toInt();
}
} // namespace

// All slots share one demo database and one message capture. Each slot sets the acting user
// itself. Stored prices carry over: the first slot leaves center 0002 with none, and later slots
// insert their own rows.
class TestSupplyPrices : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // Collects message boxes instead of showing them. A slot reads them through texts() and
    // messages and chooses the reply through answer.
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
        // Undoes setup in reverse. It also clears the preview handler that printsTheList
        // installed, so no handler points at its finished lambda.
        MessageCapture::uninstall();
        Report::setPreviewHandler({});
        Db::main().close();
        db.reset();
    }
    // Each slot starts with no captured messages, whatever the previous slot left behind.
    void init() { cap.reset(); }

    void headOfficeEditsResetsAndSaves()
    {
        actAsHeadOffice({u"FRMGOOD05"_s});
        SupplyPriceList list;
        list.show();
        list.criteria()->setValue(u"cb_Center"_s, u"0002"_s);
        list.search();
        // Center 0002 starts with two stored prices, so the list shows two rows. The count of 3
        // after the save follows from this.
        QCOMPARE(list.grid()->rowCount(), 2);
        list.grid()->setCurrentRow(0);
        // The handler has to be registered before the Return key below opens the dialog.
        // Everything in it, both saves included, runs while the dialog is modal.
        onModal(u"FRMGOOD05A"_s, [&](QDialog *d) {
            auto *dialog = static_cast<SupplyPriceDialog *>(d);
            DataGrid *g = dialog->grid();
            QCOMPARE(d->findChild<QLineEdit *>(u"edt_Center"_s)->text(), u"0002"_s);
            QVERIFY(d->findChild<QLineEdit *>(u"edt_Center"_s)->isReadOnly());
            // The dialog lists every product, not only the center's overrides.
            QCOMPARE(g->rowCount(), Db::main().scalar(u"SELECT COUNT(*) FROM SSMOT"_s).toInt());
            const int row = rowOf(g, u"G_PCODE"_s, u"10002"_s);
            // "N" marks product 10002 as having no price of its own at 0002.
            QCOMPARE(g->value(row, u"SEL_DATA"_s).toString(), u"N"_s);
            QStringList refusals;
            // A negative number, text and a malformed number are each refused with exactly one
            // message. Each leaves the editor open with the typed text, so the user can correct
            // it.
            for (const char *bad : {"-1", "abc", "1-2"}) {
                cap.reset();
                typeCell(g, row, "P_PRICE3", QString::fromUtf8(bad));
                QCOMPARE(cap.messages.size(), 1);
                QTRY_VERIFY(g->editing()); // the cell stays open
                auto *e = qobject_cast<QLineEdit *>(g->view()->indexWidget(g->view()->currentIndex()));
                QCOMPARE(e->text(), QString::fromUtf8(bad));
                // Escape only abandons the cell edit. The dialog has to stay open, which the next
                // check confirms.
                QTest::keyClick(e, Qt::Key_Escape); // cancels the cell only
                QTRY_VERIFY(!g->editing());
                QVERIFY(d->isVisible());
                refusals << cap.texts();
            }
            // Only the negative value's message is pinned down. The other two are counted but
            // their texts are not compared.
            QCOMPARE(refusals.first(), u"공급가를 정확히 입력하세요."_s);
            cap.reset();
            // Zero is a valid price. Typing it ticks the row, which marks it as an override.
            typeCell(g, row, "P_PRICE3", u"0"_s);
            QVERIFY(cap.messages.isEmpty());
            QCOMPARE(g->value(row, u"SEL_DATA"_s).toString(), u"Y"_s);
            QTest::keyClick(g->view(), Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{u"자료가 등록되었습니다."_s});
            // The two prices already stored plus product 10002 give 3.
            QCOMPARE(overrides(u"0002"_s), 3);
            QCOMPARE(Db::main().scalar(u"SELECT P_PRICE3 FROM SSMOT_PRICE WHERE P_CENTER = '0002' AND P_CODE = '10002'"_s).toDouble(), 0.0);
            // "기본설정" and a save: the center buys at the base prices again.
            d->findChild<QPushButton *>(u"btn_Default"_s)->click();
            // After the reset to base prices no row differs or stays ticked, so this save leaves
            // the center with no rows.
            QTest::keyClick(g->view(), Qt::Key_F2);
            QCOMPARE(overrides(u"0002"_s), 0);
            d->reject();
        });
        // The grid needs focus so that Return reaches it and opens the dialog for its current row.
        list.grid()->view()->setFocus();
        QTest::keyClick(list.grid()->view(), Qt::Key_Return);
        // Closing the dialog runs the list's search again. Center 0002 no longer has any stored
        // prices, so the list is empty.
        QCOMPARE(list.grid()->rowCount(), 0); // searched again after the saves
    }

    // The dialog's own search needs a center; another code clears the grid.
    void newCenterNeedsItsCode()
    {
        actAsHeadOffice({u"FRMGOOD05"_s});
        SupplyPriceDialog d;
        // New mode with no key, so the dialog starts without a center.
        d.setup(DialogMode::New, QString());
        d.show();
        d.findChild<QPushButton *>(u"btn_Search"_s)->click();
        QCOMPARE(cap.texts(), QStringList{u"센터No를 입력하세요"_s});
        QVERIFY(cap.messages.first().flags & MsgBox::Warning);
        auto *center = d.findChild<QLineEdit *>(u"edt_Center"_s);
        center->setText(u"0003"_s);
        // Return looks the code up. Because it matches a single center, the name is filled in
        // without a picker.
        QTest::keyClick(center, Qt::Key_Return); // unique: no picker
        QCOMPARE(d.findChild<QLineEdit *>(u"edt_CenterName"_s)->text(),
                 Db::main().scalar(u"SELECT C_NAME FROM CENTER WHERE C_CODE = '0003'"_s).toString());
        QVERIFY(d.searchPrices());
        QVERIFY(d.grid()->rowCount() > 0);
        center->setFocus();
        // The key press changes the center code, which clears the name and the loaded prices at
        // once. This keeps the grid from showing prices for a code other than the one in the
        // field.
        QTest::keyClick(center, Qt::Key_4);
        QCOMPARE(d.findChild<QLineEdit *>(u"edt_CenterName"_s)->text(), QString());
        QCOMPARE(d.grid()->rowCount(), 0);
    }

    void deleteAsksWithCenterAndProduct()
    {
        actAsHeadOffice({u"FRMGOOD05"_s});
        SupplyPriceList list;
        list.show();
        list.button(Command::Delete)->click();
        // With nothing listed, the delete command only reports that there is nothing to delete.
        QCOMPARE(cap.texts(), QStringList{u"삭제할 자료가 존재하지 않습니다."_s});
        cap.reset();
        list.criteria()->setValue(u"cb_Center"_s, u"0003"_s);
        list.search();
        list.grid()->setCurrentRow(0);
        // Answering No must leave the row in place. The next check confirms the stored count is
        // still 1.
        cap.answer = QMessageBox::No;
        list.button(Command::Delete)->click();
        const QString center = Db::main().scalar(u"SELECT C_NAME FROM CENTER WHERE C_CODE = '0003'"_s).toString();
        QCOMPARE(cap.texts(), QStringList{u"["_s + center + u"] 의 멀티비타민 골드공급가를 삭제하시겠습니까?"_s});
        QCOMPARE(overrides(u"0003"_s), 1);
        // reset also drops the No answer, so the next click is confirmed and deletes the row.
        cap.reset();
        list.button(Command::Delete)->click();
        QCOMPARE(cap.texts().last(), u"자료가 삭제되었습니다."_s);
        QCOMPARE(overrides(u"0003"_s), 0);
    }

    // A center reads the prices head office set: its own center only, the
    // editing commands off, a double click opens the prices to look at.
    void centerReadsOnly()
    {
        // Gives center 0001 one stored price, so its list has at least one row to open.
        Db::main().exec(u"INSERT INTO SSMOT_PRICE (P_CODE, P_CENTER, P_DATE1, P_DATE2, P_PRICE1, P_PRICE2, P_PRICE3, P_PRICE4, P_PRICE5) "
                          "VALUES ('10003', '0001', '20261201', '20261201', 65000, 26000, 44000, 42000, 43000)"_s);
        actAsCenterHead();
        SupplyPriceList list;
        list.show();
        // A center user can't pick another center, and the edit commands are disabled.
        QVERIFY(!list.criteria()->findChild<TComboBoxQel *>(u"cb_Center"_s)->isEnabled());
        for (Command c : {Command::New, Command::Modify, Command::Delete})
            QVERIFY(!list.button(c)->isEnabled());
        list.search();
        // The list shows exactly the center's stored prices, all of them and no others.
        QCOMPARE(list.grid()->rowCount(), overrides(u"0001"_s)); // its own, every one
        QVERIFY(list.grid()->rowCount() >= 1);
        list.grid()->setCurrentRow(0);
        bool viewed = false;
        onModal(u"FRMGOOD05A"_s, [&](QDialog *d) {
            viewed = true;
            QVERIFY(!d->findChild<QPushButton *>(u"btn_Save"_s)->isVisible());
            QCOMPARE(static_cast<SupplyPriceDialog *>(d)->titleText(), u"공급가 보기"_s);
            d->reject();
        });
        // The signal is emitted directly, as a double click would emit it. The dialog then opens
        // read-only, with the save button hidden.
        emit list.grid()->activated(0);
        QVERIFY(viewed);
    }

    // "출력(F9)" prints the list: the title and its rows, read back from the PDF.
    void printsTheList()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"list.pdf"_s);
        // Writes the preview to a PDF instead of showing it, so the printed text can be read back.
        Report::setPreviewHandler([&](const Report::Layout &l, const QList<Report::Row> &rows) { Report::savePdf(pdf, l, rows); });
        actAsHeadOffice({u"FRMGOOD05"_s});
        // Stores a price for 0002 so the printed list contains a known product and the price 8100.
        Db::main().exec(u"INSERT INTO SSMOT_PRICE (P_CODE, P_CENTER, P_DATE1, P_DATE2, P_PRICE1, P_PRICE2, P_PRICE3, P_PRICE4, P_PRICE5) "
                          "VALUES ('10008', '0002', '20261201', '20261201', 12000, 4000, 8100, 7500, 7800)"_s);
        SupplyPriceList list;
        list.show();
        list.search();
        QTest::keyClick(list.grid()->view(), Qt::Key_F9);
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        // Needs the pdftotext program and waits up to 30 seconds. A missing program or a timeout
        // fails this check.
        QVERIFY(p.waitForFinished(30000));
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        // Spaces and unmapped glyphs are removed before searching, so the checks don't depend on
        // how pdftotext lays out or maps Korean text.
        text.remove(QLatin1Char(' '));
        text.remove(QLatin1Char('?'));
        text.remove(QChar(0x01)); // how some fonts' blanks come out
        QVERIFY2(text.contains(u"공급가설정"_s), qPrintable(text));
        QVERIFY2(text.contains(u"주방세제리필"_s), qPrintable(text));
        // The price must appear with a thousands separator.
        QVERIFY2(text.contains(u"8,100"_s), qPrintable(text));
    }
};

// The slots show widgets, so a full QApplication is needed.
QTEST_MAIN(TestSupplyPrices)
#include "tst_supplyprices.moc"

