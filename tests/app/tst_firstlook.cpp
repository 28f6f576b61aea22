// A new user's first look at the demo database, made today: every list
// screen shows rows on its default criteria (each page of a tabbed screen).
#include "app/screenregistry.h"
#include "kit/screen.h"
#include "screensuite.h"
#include "walk.h"

#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestFirstLook : public QObject
{
    Q_OBJECT
    ScreenSuite suite;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start(QDate::currentDate());
    }
    void cleanupTestCase() { suite.stop(); }
    void init() { suite.reset(); }

    void defaultSearchShowsRows_data()
    {
        // screens that need the user's input first: a member, a customer, a
        // printout to choose; and the registry's own list
        ScreenSuite::screenRows({u"FRMDIST03"_s, u"FRMACCT03"_s, u"FRMPAY90"_s, u"FRMCDNOTEB"_s});
    }
    void defaultSearchShowsRows()
    {
        QFETCH(QString, screen);
        Walk::ModalGuard dialogs;
        std::unique_ptr<QWidget> w(ScreenRegistry::create(screen, nullptr));
        QVERIFY(w);
        w->resize(1366, 720);
        w->show();
        QTest::qWait(20);
        QList<ListScreen *> pages;
        if (auto *t = qobject_cast<TabbedScreen *>(w.get()))
            for (int i = 0; i < t->tabs()->count(); ++i)
                pages << t->page(i);
        else if (auto *l = qobject_cast<ListScreen *>(w.get()))
            pages << l;
        QStringList empty;
        for (ListScreen *page : std::as_const(pages)) {
            if (auto *t = qobject_cast<TabbedScreen *>(w.get()))
                t->tabs()->setCurrentWidget(page);
            QTest::qWait(10);
            QPushButton *search = page->button(Command::Search);
            if (!search || !search->isVisible())
                continue;
            search->click();
            QTRY_VERIFY_WITH_TIMEOUT(page->searched(), 5000);
            if (page->grid()->rowCount() == 0)
                empty << page->objectName() + u" "_s + suite.cap.texts().join(u"|"_s);
        }
        QVERIFY2(empty.isEmpty(), qPrintable(empty.join(u"\n"_s)));
    }
};

QTEST_MAIN(TestFirstLook)
#include "tst_firstlook.moc"
