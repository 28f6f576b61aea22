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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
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
        QCOMPARE(w.objectName(), s("FRMCDMENU"));
        press(w.grid()->view(), Qt::Key_F2);
        QCOMPARE(cap.texts(), (QStringList{s("메뉴를 일괄등록하시겠습니까 ?"), s("메뉴명을 등록하였습니다..")}));
        cap.reset();
        QCOMPARE(w.grid()->rowCount(), int(registryFromMenu(menuTree()).size()));
        QVERIFY(!w.grid()->value(0, s("P_NAME1")).toString().isEmpty());

        // rename 회원(HM)등록
        int row = -1;
        for (int r = 0; r < w.grid()->rowCount() && row < 0; ++r)
            if (w.grid()->value(r, s("P_CODE")).toString().trimmed() == s("FRMDIST01"))
                row = r;
        QVERIFY(row > 0);
        w.grid()->setCurrentRow(row);
        bool ran = false;
        onModal(s("FRMCDMENUA"), [&](QDialog *dlg) {
            auto *d = static_cast<MenuDialog *>(dlg);
            ran = true;
            QCOMPARE(d->findChild<QLabel *>(s("L_Title"))->text(), s("메뉴 수정"));
            d->form()->setValue(s("P_NAME"), s("회원 등록하기"));
            press(d->form()->widgetOf(s("P_NAME")), Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{s("자료가 수정되었습니다.")});
            QVERIFY(d->isVisible()); // stays open
            dlg->reject();
        });
        press(w.grid()->view(), Qt::Key_F4);
        QVERIFY(ran);
        cap.reset();
        QCOMPARE(w.grid()->currentRow(), row);
        QCOMPARE(w.grid()->value(row, s("P_NAME2")).toString(), s("회원 등록하기"));
        {
            MainWindow main;
            main.OpenScreen(s("FRMDIST01"));
            QCOMPARE(main.tabBar()->tabText(main.tabBar()->count() - 1), s("회원 등록하기"));
        }

        // delete an entry
        w.grid()->setCurrentRow(row);
        press(w.grid()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts().value(0), s("[회원 등록하기] 을 삭제하시겠습니까?"));
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM TPROGRAM_CEN WHERE P_CODE = 'FRMDIST01'")).toInt(), 0);
    }
};

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
