// 변경이력 on screen: a member changed at center 0001 and another at 0002;
// the head of 0001 finds its own change by the member's number with the
// old and new values below the list, never the other center's; the sheet
// of 엑셀 reads the same, with the resident number masked.
#include "admin/changehistory.h"
#include "core/appcontext.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "kit/report.h"
#include "exported.h"
#include "screensuite.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestChangeHistory : public QObject
{
    Q_OBJECT
    ScreenSuite suite;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start(QDate(2026, 12, 12));
    }
    void cleanupTestCase() { suite.stop(); }
    void init() { suite.reset(); }

    void ownCenterChangesWithOldAndNew()
    {
        Connection &c = Db::main();
        AppContext().UserId = u"center01"_s;
        c.exec(u"UPDATE DISTRIBU SET D_HP = '010-1111-2222', D_IDNO = '850101-2345678' WHERE D_NO = '10020'"_s);
        AppContext().UserCenter = u"0002"_s;
        AppContext().UserId = u"center02"_s;
        c.exec(u"UPDATE DISTRIBU SET D_HP = '010-3333-4444' WHERE D_NO = '10021'"_s);
        actAsCenterHead();

        ChangeHistory w;
        w.show();
        QTest::qWait(10);
        QCOMPARE(w.objectName(), u"FRMCDAUDIT"_s);
        // the last seven days to start with
        QCOMPARE(w.criteria()->values().value(u"edt_Date2"_s).toString(), QDate::currentDate().toString(u"yyyyMMdd"_s));
        QCOMPARE(w.criteria()->values().value(u"edt_Date1"_s).toString(), QDate::currentDate().addDays(-6).toString(u"yyyyMMdd"_s));
        w.criteria()->setValue(u"edt_Key"_s, u"1002"_s);
        w.button(Command::Search)->click();
        QTest::qWait(10);
        QCOMPARE(w.grid()->rowCount(), 1); // 10021 was changed at the other center
        QCOMPARE(w.grid()->value(0, u"A_KEY"_s).toString(), u"10020"_s);
        QCOMPARE(w.grid()->value(0, u"A_ACTIONNAME"_s).toString(), u"수정"_s);
        QCOMPARE(w.grid()->value(0, u"A_TITLE"_s).toString(), u"회원"_s);
        QStringList lines;
        for (int r = 0; r < w.changes()->rowCount(); ++r)
            lines << w.changes()->item(r, 0)->text() + u"|"_s + w.changes()->item(r, 2)->text();
        QVERIFY2(lines.contains(u"D_HP|010-1111-2222"_s), qPrintable(lines.join(u", "_s)));
        QVERIFY2(lines.contains(u"D_IDNO|**********5678"_s), qPrintable(lines.join(u", "_s)));

        // 출력(F9) from the list: the rows as shown under the screen's title
        QList<Report::Row> printed;
        Report::Layout layout;
        Report::setPreviewHandler([&](const Report::Layout &l, const QList<Report::Row> &rows) {
            layout = l;
            printed = rows;
        });
        QTest::keyClick(w.grid()->view(), Qt::Key_F9);
        Report::setPreviewHandler({});
        QCOMPARE(printed.size(), 1);
        QCOMPARE(layout.title, u"변경이력"_s);

        ExportCatch caught;
        QTest::keyClick(w.grid()->view(), Qt::Key_F8);
        QTest::qWait(10);
        QCOMPARE(caught.opened.size(), 1);
        const Sheet s = caught.sheet();
        QString changes;
        for (int col = 1; col <= s.columnCount(); ++col)
            if (s.text(1, col) == u"변경 내용"_s)
                changes = s.text(2, col);
        QVERIFY2(changes.contains(u"D_HP: "_s) && changes.contains(u" → 010-1111-2222"_s), qPrintable(changes));
        QVERIFY(changes.contains(u"**********5678"_s));
        QVERIFY(!changes.contains(u"2345678"_s));
    }
};

QTEST_MAIN(TestChangeHistory)
#include "tst_changehistory.moc"
