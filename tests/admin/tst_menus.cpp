// 메뉴등록 on screen, on the demo data: the registry rebuilt from the menu
// (asked, told, listed as a tree), an entry renamed in its dialog (which
// stays open), the list back on that row, the new name on the screen's tab
// when it next opens, and an entry deleted.
#include "admin/menus.h"
#include "app/mainwindow.h"
#include "core/menutree.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "kit/form.h"
#include "modal.h"
#include "screensuite.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
void press(QWidget *w, int key)
{
    QTest::keyClick(w, Qt::Key(key));
    QTest::qWait(10);
}
} // namespace

class TestMenus : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start(QDate(2026, 12, 12));
    }
    void cleanupTestCase() { suite.stop(); }
    void init() { suite.reset(); }

    void rebuildRenameDelete()
    {
        MenuList w;
        w.show();
        QTest::qWait(10);
        QCOMPARE(w.objectName(), u"FRMCDMENU"_s);
        press(w.grid()->view(), Qt::Key_F2);
        QCOMPARE(cap.texts(), (QStringList{u"메뉴를 일괄등록하시겠습니까 ?"_s, u"메뉴명을 등록하였습니다.."_s}));
        cap.reset();
        QCOMPARE(w.grid()->rowCount(), int(registryFromMenu(menuTree()).size()));
        QVERIFY(!w.grid()->value(0, u"P_NAME1"_s).toString().isEmpty());

        // rename 회원(HM)등록
        int row = -1;
        for (int r = 0; r < w.grid()->rowCount() && row < 0; ++r)
            if (w.grid()->value(r, u"P_CODE"_s).toString().trimmed() == u"FRMDIST01"_s)
                row = r;
        QVERIFY(row > 0);
        w.grid()->setCurrentRow(row);
        bool ran = false;
        onModal(u"FRMCDMENUA"_s, [&](QDialog *dlg) {
            auto *d = static_cast<MenuDialog *>(dlg);
            ran = true;
            QCOMPARE(d->findChild<QLabel *>(u"L_Title"_s)->text(), u"메뉴 수정"_s);
            d->form()->setValue(u"P_NAME"_s, u"회원 등록하기"_s);
            press(d->form()->widgetOf(u"P_NAME"_s), Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{u"자료가 수정되었습니다."_s});
            QVERIFY(d->isVisible()); // stays open
            dlg->reject();
        });
        press(w.grid()->view(), Qt::Key_F4);
        QVERIFY(ran);
        cap.reset();
        QCOMPARE(w.grid()->currentRow(), row);
        QCOMPARE(w.grid()->value(row, u"P_NAME2"_s).toString(), u"회원 등록하기"_s);
        {
            MainWindow main;
            main.OpenScreen(u"FRMDIST01"_s);
            QCOMPARE(main.tabBar()->tabText(main.tabBar()->count() - 1), u"회원 등록하기"_s);
        }

        // delete an entry
        w.grid()->setCurrentRow(row);
        press(w.grid()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts().value(0), u"[회원 등록하기] 을 삭제하시겠습니까?"_s);
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM TPROGRAM_CEN WHERE P_CODE = 'FRMDIST01'"_s).toInt(), 0);
    }
};

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"

