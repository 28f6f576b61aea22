// Every registered screen, as a user meets it with the keyboard: Enter in a
// criteria field moves on to an input (never to a label or nowhere), and a
// key a button's caption shows runs that button.
#include "app/screenregistry.h"
#include "kit/criteriapanel.h"
#include "kit/commands.h"
#include "kit/screen.h"
#include "screensuite.h"
#include "walk.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestScreens : public QObject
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

    void enterMovesToTheNextInput_data()
    {
        ScreenSuite::screenRows();
    }
    void enterMovesToTheNextInput()
    {
        QFETCH(QString, screen);
        Walk::ModalGuard pickers; // look-ups opened by Enter in an empty field
        std::unique_ptr<QWidget> w(ScreenRegistry::create(screen, nullptr));
        QVERIFY(w);
        w->resize(1366, 720);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const QList<CriteriaPanel *> panels = w->findChildren<CriteriaPanel *>();
        if (panels.isEmpty())
            QSKIP("no criteria");
        for (CriteriaPanel *panel : panels) {
            if (!panel->isVisible())
                continue;
            QList<QWidget *> inputs;
            for (QWidget *c : panel->findChildren<QWidget *>())
                if ((qobject_cast<QLineEdit *>(c) && !qobject_cast<QComboBox *>(c->parentWidget())) || qobject_cast<QComboBox *>(c)
                    || qobject_cast<QCheckBox *>(c))
                    if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus))
                        inputs << c;
            for (QWidget *input : std::as_const(inputs)) {
                if (!w->isVisible())
                    break; // an Enter that closes the screen has nothing after it
                if (!w->isActiveWindow()) {
                    // a look-up closed unanswered took the activation with it
                    w->activateWindow();
                    QVERIFY(QTest::qWaitForWindowActive(w.get()));
                }
                input->setFocus();
                if (auto *e = qobject_cast<QLineEdit *>(input); e && !e->text().contains(QLatin1Char('/')))
                    e->clear(); // a text field moves on when empty
                const qsizetype pickersBefore = pickers.seen.size();
                QTest::keyClick(input, Qt::Key_Return);
                if (pickers.seen.size() > pickersBefore)
                    continue; // Enter ran the field's look-up (closed unanswered here)
                QWidget *now = QApplication::focusWidget();
                QVERIFY2(now, qPrintable(input->objectName() + u": the focus went nowhere"_s));
                QVERIFY2(!qobject_cast<QLabel *>(now), qPrintable(input->objectName() + u": the focus went to the label "_s + now->objectName()));
                QVERIFY2(now->focusPolicy() & Qt::TabFocus || now->focusProxy(),
                         qPrintable(input->objectName() + u": the focus went to "_s + QString::fromLatin1(now->metaObject()->className()) + u" "_s + now->objectName()));
            }
        }
    }

    // A caption's "(F4)" or "(ESC)" is a promise: the key runs that button
    // (on a tabbed screen, the page's own key map).
    void captionKeysRunTheirButtons_data() { enterMovesToTheNextInput_data(); }
    void captionKeysRunTheirButtons()
    {
        QFETCH(QString, screen);
        std::unique_ptr<QWidget> w(ScreenRegistry::create(screen, nullptr));
        QVERIFY(w);
        const QList<const KeyMap *> maps = keyMaps(w.get());
        static const QRegularExpression shown(u"\\((F([0-9]+)|ESC)\\)$"_s);
        int seen = 0;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            const QRegularExpressionMatch m = shown.match(b->text());
            if (b->isHidden() || !m.hasMatch())
                continue;
            const int key = m.captured(1) == u"ESC"_s ? int(Qt::Key_Escape) : Qt::Key_F1 + m.captured(2).toInt() - 1;
            bool runs = false;
            for (const KeyMap *map : maps)
                runs = runs || map->boundTo(key) == b;
            QVERIFY2(runs, qPrintable(b->objectName() + u" \""_s + b->text() + u"\": its key runs nothing"_s));
            ++seen;
        }
        if (!seen)
            QSKIP("no keyed captions");
    }

    // Where a print command has no key, F9 runs nothing and its caption does
    // not offer it.
    void printWithoutKey_data()
    {
        QTest::addColumn<QString>("screen");
        for (const char *name : {"FRMDIST02", "FRMACCT02", "FRMSALE02", "FRMCENT02", "FRMCENT322", "FRMCENT342"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void printWithoutKey()
    {
        QFETCH(QString, screen);
        std::unique_ptr<QWidget> w(ScreenRegistry::create(screen, nullptr));
        QVERIFY(w);
        auto *print = w->findChild<QAbstractButton *>(u"btn_Print"_s);
        QVERIFY(print);
        QCOMPARE(print->text(), u"출력"_s);
        for (const KeyMap *map : keyMaps(w.get()))
            QVERIFY(!map->boundTo(Qt::Key_F9));
    }

private:
    static QList<const KeyMap *> keyMaps(QWidget *w)
    {
        QList<const KeyMap *> maps;
        for (QObject *o : w->findChildren<QObject *>())
            if (auto *m = dynamic_cast<KeyMap *>(o))
                maps << m;
        return maps;
    }
};

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
