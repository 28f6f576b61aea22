// Every screen and every dialog its buttons open, on a 1366×768 display
// with a taskbar (1366×720 left for windows, frames included): the screen
// inside the work area of the maximised main window, every control inside
// its window, and every short field wide enough for what it is made to hold
// (its mask, its width in characters, the text it shows).
#include "app/mainwindow.h"
#include "app/screenregistry.h"
#include "admin/postalcode.h"
#include "kit/controls.h"
#include "orders/centerdialog.h"
#include "products/categorydialog.h"
#include "products/productdialog.h"
#include "sales/salesubdialogs.h"
#include "kit/criteriapanel.h"
#include "kit/screen.h"
#include "screensuite.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Checks that every screen, and every dialog its buttons open, fits a 1366×720 work area. main
// writes an offscreen platform config describing one screen of kScreen's size before QApplication
// is built, and initTestCase confirms the available geometry matches. For each screen the test
// opens it in a maximised MainWindow and checks the MDI subwindow lies inside the viewport. On
// each tab page it runs misfits, moves some criteria dates back, searches, and clicks the buttons
// that open dialogs. DialogCheck polls for the active modal dialog, records what misfits and the
// size checks find, and rejects the dialog so the click returns.
const QSize kScreen(1366, 720);

// The text a field is made to hold: its mask filled with digits, else its
// width in digits for short fields (keys, dates, phone numbers, amounts).
QString declaredText(const QLineEdit *e)
{
    // The part of the mask before ';' is the pattern. Escaped characters are kept, the case
    // markers <>! dropped, letter slots become W, digit slots become 9, and other literals stay;
    // "9999/99/99;_" gives "9999/99/99".
    const QString mask = e->inputMask().section(QLatin1Char(';'), 0, 0);
    if (!mask.isEmpty()) {
        QString t;
        for (int i = 0; i < mask.size(); ++i) {
            const QChar c = mask.at(i);
            if (c == QLatin1Char('\\') && i + 1 < mask.size())
                t += mask.at(++i);
            else if (QStringLiteral("<>!").contains(c))
                continue;
            else if (QStringLiteral("AaNnXx").contains(c))
                t += QLatin1Char('W');
            else if (QStringLiteral("90Dd#HhBb").contains(c))
                t += QLatin1Char('9');
            else
                t += c;
        }
        return t;
    }
    // Without a mask, a field of at most 14 characters is measured with that many 9s, so maxLength
    // 8 gives "99999999". Longer fields, including ones left at QLineEdit's default maximum, give
    // an empty string that needs no width.
    if (e->maxLength() <= 14)
        return QString(e->maxLength(), QLatin1Char('9'));
    return {};
}

// True when some ancestor of w, below top, is an item view or combo box; misfits skips such
// widgets.
bool insideItemView(const QWidget *w, const QWidget *top)
{
    for (const QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QComboBox *>(p))
            return true;
    return false;
}

// What does not fit in `top`, one line per control.
QStringList misfits(QWidget *top)
{
    QStringList out;
    const QRect area = top->rect();
    for (QWidget *w : top->findChildren<QWidget *>()) {
        // Hidden widgets, separate windows and anything inside a view or combo box are not
        // checked.
        if (!w->isVisible() || w->isWindow() || insideItemView(w, top))
            continue;
        // a list shows a few rows at least
        if (auto *v = qobject_cast<QAbstractItemView *>(w)) {
            // A row is taken as the font height plus 6 px, and a viewport shorter than three rows
            // is reported. A 14 px font gives 20 px rows, so anything under 60 px is flagged.
            const int row = v->fontMetrics().height() + 6;
            if (v->viewport()->height() < 3 * row)
                out << u"%1 %2 shows %3 px of rows"_s.arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                           .arg(v->viewport()->height());
        }
        const QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
        // One pixel of slack on each side lets a control touch the edge of top without being
        // reported.
        if (!area.adjusted(-1, -1, 1, 1).contains(r))
            out << u"%1 %2 lies at %3,%4 %5×%6 outside %7×%8"_s.arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .arg(area.width())
                       .arg(area.height());
        auto *e = qobject_cast<QLineEdit *>(w);
        // Only normally echoing line edits are measured for text width.
        if (!e || e->echoMode() != QLineEdit::Normal)
            continue;
        QStyleOptionFrame o;
        o.initFrom(e);
        const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
        const QMargins m = e->textMargins();
        // The text room is the width less the style frame on both sides, 4 px and the left and
        // right text margins. A 100 px field with a 2 px frame and no margins leaves 100 - 4 - 4 =
        // 92 px.
        const int room = e->width() - 2 * frame - 4 - m.left() - m.right();
        // Both the text the field is made to hold and the text it currently shows must fit.
        for (const QString &t : {declaredText(e), e->displayText()}) {
            const int need = e->fontMetrics().horizontalAdvance(t);
            if (need > room)
                out << u"%1 is %2 px wide for \"%3\" (%4 px)"_s.arg(e->objectName()).arg(room).arg(t).arg(need);
        }
    }
    return out;
}

// Checks every modal dialog that opens (message boxes aside), then closes it.
class DialogCheck : public QObject
{
public:
    QStringList problems;
    QStringList seen;
    DialogCheck()
    {
        m_timer.setInterval(30);
        // Each 30 ms tick looks only at the active modal widget and does nothing unless it is a
        // QDialog.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            // Message boxes are neither checked nor added to seen, but they are still rejected
            // below.
            if (!qobject_cast<QMessageBox *>(d)) {
                seen << d->objectName();
                const QRect frame = d->frameGeometry();
                if (qEnvironmentVariableIsSet("NURI_FIT_TRACE") && d->layout()) {
                    qDebug() << d->objectName() << "min" << d->minimumSizeHint() << "frame" << frame << d->geometry();
                    for (int i = 0; i < d->layout()->count(); ++i)
                        qDebug() << "  item" << i << d->layout()->itemAt(i)->minimumSize()
                                 << (d->layout()->itemAt(i)->widget() ? d->layout()->itemAt(i)->widget()->objectName() : QString());
                }
                // a maximised window is the window manager's to place
                if (!d->isMaximized() && (frame.width() > kScreen.width() || frame.height() > kScreen.height()))
                    problems << u"%1 is %2×%3 with its frame"_s.arg(d->objectName()).arg(frame.width()).arg(frame.height());
                // The frame's extra size (frame geometry minus widget size) is added to the
                // minimum size hint, so the smallest possible window, frame included, is compared
                // with the screen.
                const QSize min = d->minimumSizeHint() + (frame.size() - d->size());
                if (min.width() > kScreen.width() || min.height() > kScreen.height())
                    problems << u"%1 needs at least %2×%3"_s.arg(d->objectName()).arg(min.width()).arg(min.height());
                for (const QString &p : misfits(d))
                    problems << d->objectName() + u": "_s + p;
            }
            // Rejecting ends the dialog's exec, so the click or open call that showed it can
            // return.
            d->reject();
        });
        // Polling starts at construction and lasts as long as the object lives, so it must exist
        // before any dialog opens.
        m_timer.start();
    }

private:
    QTimer m_timer;
};

} // namespace

class TestFit : public QObject
{
    Q_OBJECT
    ScreenSuite suite;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start(QDate(2026, 12, 12));
        Ui::installProgramLook();
        // Confirms that the offscreen configuration written in main took effect; otherwise every
        // size would be checked against a different display.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), kScreen);
        MainWindow::setSkipFirstShowing(true);
    }
    void cleanupTestCase() { suite.stop(); }
    void init() { suite.reset(); }

    void screensAndTheirDialogsFit_data()
    {
        ScreenSuite::screenRows();
    }
    void screensAndTheirDialogsFit()
    {
        QFETCH(QString, screen);
        MainWindow w;
        w.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        w.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget *s = w.OpenScreen(screen);
        QVERIFY(s);
        QMdiSubWindow *sub = w.mdiArea()->activeSubWindow();
        QVERIFY(sub);
        QApplication::processEvents();
        QStringList problems;
        const QRect viewport = w.mdiArea()->viewport()->rect();
        // The subwindow's geometry is in viewport coordinates and is allowed one pixel of slack.
        if (!viewport.adjusted(-1, -1, 1, 1).contains(sub->geometry()))
            problems << u"the screen's frame %1,%2 %3×%4 leaves the work area %5×%6"_s.arg(sub->x())
                            .arg(sub->y())
                            .arg(sub->width())
                            .arg(sub->height())
                            .arg(viewport.width())
                            .arg(viewport.height());
        // every page of a tabbed screen, and the dialogs of its buttons
        QTabWidget *tabs = qobject_cast<TabbedScreen *>(s) ? static_cast<TabbedScreen *>(s)->tabs() : nullptr;
        // Page 0 stands for the screen itself when it has no tabs; a tabbed screen adds pages 1 to
        // count - 1.
        QList<int> pages{0};
        for (int i = 1; tabs && i < tabs->count(); ++i)
            pages << i;
        // Created before any button is clicked, so every modal dialog those clicks open is caught.
        DialogCheck dialogs;
        for (int page : std::as_const(pages)) {
            if (tabs)
                tabs->setCurrentIndex(page);
            QApplication::processEvents();
            problems << misfits(s);
            // Returns the first visible, enabled button with that object name, or null, so hidden
            // or disabled buttons are never clicked.
            const auto visible = [s](const QString &name) {
                for (QPushButton *b : s->findChildren<QPushButton *>(name))
                    if (b->isVisible() && b->isEnabled())
                        return b;
                return static_cast<QPushButton *>(nullptr);
            };
            // from a day long before the demo's documents
            for (CriteriaPanel *panel : s->findChildren<CriteriaPanel *>())
                for (QLineEdit *e : panel->findChildren<QLineEdit *>())
                    if (e->isVisible() && QDate::fromString(e->text(), u"yyyy/MM/dd"_s).isValid() && !e->objectName().isEmpty()
                        && e->objectName().back().digitValue() % 2 == 1)
                        e->setText(u"2020/01/01"_s);
            if (QPushButton *search = visible(u"btn_Search"_s))
                search->click();
            // the buttons that open dialogs (no approving, deleting or receiving)
            for (const char *name : {"btn_New", "btn_View", "btn_Modify", "btn_Enter", "btn_Import", "btn_Products", "btn_Work",
                                     "btn_Result", "btn_FindCenter", "btn_Print", "btn_Print2"})
                if (QPushButton *b = visible(QString::fromLatin1(name)))
                    b->click();
        }
        problems << dialogs.problems;
        if (qEnvironmentVariableIsSet("NURI_FIT_TRACE"))
            qDebug() << screen << "dialogs" << dialogs.seen;
        // The same misfit can be reported on several pages or for repeated openings of one dialog,
        // so duplicates are removed before reporting.
        problems.removeDuplicates();
        QVERIFY2(problems.isEmpty(), qPrintable(u"\n"_s + problems.join(u"\n"_s)));
    }

    // Dialogs reached from the menu, from a field's look-up or from inside
    // another dialog.
    void otherDialogsFit_data()
    {
        using Open = std::function<void(QWidget *)>;
        // Each row holds a function that opens one dialog, given the main window as a possible
        // parent.
        QTest::addColumn<Open>("open");
        QTest::newRow("센터정보") << Open([](QWidget *w) { CenterDialog::openOwnCenter(w); });
        QTest::newRow("상품 신규") << Open([](QWidget *w) {
            ProductDialog d(w);
            d.setup(DialogMode::New, QString());
            d.exec();
        });
        QTest::newRow("분류 신규") << Open([](QWidget *w) {
            CategoryDialog d(w);
            d.setup(DialogMode::New, QString());
            d.exec();
        });
        QTest::newRow("우편번호 신규") << Open([](QWidget *w) {
            PostalCodeDialog d(w);
            d.setup(DialogMode::New, QString());
            d.exec();
        });
        QTest::newRow("회원 찾기") << Open([](QWidget *) { Lookup::FindMember(QString()); });
        QTest::newRow("고객 찾기") << Open([](QWidget *) { Lookup::FindCustomer(u"0001"_s, QString(), QString()); });
        QTest::newRow("상품 찾기") << Open([](QWidget *) { Lookup::FindProduct(QString(), QString(), QString()); });
        QTest::newRow("센터 찾기") << Open([](QWidget *) { Lookup::FindCenter(QString()); });
        QTest::newRow("분류 찾기") << Open([](QWidget *) { Lookup::FindCategory(QString()); });
        QTest::newRow("주소 찾기") << Open([](QWidget *) { Lookup::FindAddress(u"서울"_s); });
        QTest::newRow("배송지") << Open([](QWidget *w) {
            SaleLogic::Address a{u"2026/12/12"_s, u"박바다"_s, u"02-555-1234"_s, u"010-7449-1097"_s, u"463-400"_s, u"경기도 성남시"_s, u"분당구"_s};
            LineAddressDialog d(a, w);
            d.exec();
        });
        QTest::newRow("단가") << Open([](QWidget *w) {
            LinePriceDialog d(1234567, w);
            d.exec();
        });
        QTest::newRow("결재") << Open([](QWidget *w) {
            QList<SaleLogic::Payment> payments;
            PaymentDialog d(payments, 100000, 3000, -1, w);
            d.exec();
        });
    }
    void otherDialogsFit()
    {
        QFETCH(std::function<void(QWidget *)>, open);
        MainWindow w;
        w.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        w.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DialogCheck dialogs;
        open(&w);
        // A dialog must have been seen, so a row whose function opens nothing fails rather than
        // passing silently.
        QVERIFY2(!dialogs.seen.isEmpty(), "no dialog opened");
        QVERIFY2(dialogs.problems.isEmpty(), qPrintable(u"\n"_s + dialogs.problems.join(u"\n"_s)));
    }
};

// The test's own display: 1366×720 left for windows.
int main(int argc, char **argv)
{
    // dir lives until main returns, so the configuration file exists for the whole run.
    QTemporaryDir dir;
    const QString config = dir.filePath(u"screen.json"_s);
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    // Describes a single screen of kScreen's size at 96 dpi with a device pixel ratio of 1.
    f.write(QStringLiteral(R"({"screens": [{"name": "fit", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96, "dpr": 1}]})")
                .arg(kScreen.width())
                .arg(kScreen.height())
                .toUtf8());
    f.close();
    // Must be set before QApplication is constructed, since the platform plugin reads it then.
    qputenv("QT_QPA_PLATFORM", (u"offscreen:configfile="_s + config).toUtf8());
    QApplication app(argc, argv);
    TestFit t;
    // A custom main is needed for the platform setup, so the test object is run through qExec
    // directly.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_fit.moc"
