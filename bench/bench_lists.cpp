// Every list of the program as the user waits for it, found in the screen
// registry (a new screen joins by being registered): for each list screen
// and each page of a tabbed one, the default criteria, the dates emptied,
// each sort choice, and a common and a rare name typed into its first name
// criterion; the look-up dialogs opened with nothing, a common, a rare and a
// longer text typed; 회원정보 loading the root of the tree, a center's head
// and a member without a downline. Measured: from the search command to the first rows painted
// (manual time), the footer complete and the bare library reading the first
// 100 rows of the very statement the screen ran (counters footer_ms and
// bare_ms; ratio = first paint / bare). NURI_BENCH_SQL=1 prints each
// case's statement with its values written in (for EXPLAIN).
//
//   NURI_BENCH_SQLITE=/path/big.db bench_lists      (an existing database)
//   bench_lists                                     (builds /tmp/nuri-bench-2000000.db first)
//   NURI_BENCH_PG="host=/tmp/sock port=5432 dbname=nuri user=nuri" bench_lists
//   bench_lists --benchmark_filter=FRMSALE01         (one screen)
#include "app/screenregistry.h"
#include "barereaders.h"
#include "benchdb.h"
#include "core/appcontext.h"
#include "core/querymodel.h"
#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "kit/finddialog.h"
#include "kit/screen.h"
#include "members/memberinfo.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString g_sqlite;
QByteArray g_pg;
std::unique_ptr<BareReader> g_bare;

bool g_lookupMeasured = false; // a look-up's own bench closes it

// Message boxes and look-ups a search opens are closed unanswered.
void closeModals()
{
    static QTimer *t = [] {
        auto *timer = new QTimer(qApp);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [] {
            if (g_lookupMeasured)
                return;
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->reject();
        });
        timer->start();
        return timer;
    }();
    Q_UNUSED(t);
}

struct Case
{
    QString name;
    std::function<void(ListScreen *)> set; // criteria as the user leaves them
};

QList<QLineEdit *> dateEdits(ListScreen *page)
{
    QList<QLineEdit *> out;
    for (QLineEdit *e : page->criteria()->findChildren<QLineEdit *>())
        if (QDate::fromString(e->text(), u"yyyy/MM/dd"_s).isValid() || QDate::fromString(e->text() + u"/01"_s, u"yyyy/MM/dd"_s).isValid())
            out << e;
    return out;
}

// The first text criterion labelled as a name (회원명, 고객명, 상품명, …).
QLineEdit *nameEdit(ListScreen *page)
{
    for (QLabel *l : page->criteria()->findChildren<QLabel *>())
        if (l->text().contains(u"명"_s) && l->objectName().startsWith(u"L_"_s))
            if (auto *e = page->criteria()->findChild<QLineEdit *>(l->objectName().mid(2)); e && e->isEnabled())
                return e;
    return nullptr;
}

QList<Case> casesOf(ListScreen *page)
{
    QList<Case> cases{{u"default"_s, [](ListScreen *) {}}};
    if (!dateEdits(page).isEmpty())
        cases << Case{u"no dates"_s, [](ListScreen *p) {
                          // emptied with the focus elsewhere: a date field
                          // left empty would be given today
                          p->grid()->view()->setFocus();
                          for (QLineEdit *e : dateEdits(p))
                              e->clear();
                      }};
    for (QComboBox *sort : page->criteria()->findChildren<QComboBox *>())
        if (sort->objectName().startsWith(u"cb_Sort"_s))
            for (int i = 1; i < sort->count(); ++i)
                cases << Case{u"sort "_s + sort->itemText(i), [name = sort->objectName(), i](ListScreen *p) {
                                  p->criteria()->findChild<QComboBox *>(name)->setCurrentIndex(i);
                              }};
    if (nameEdit(page))
        for (const QString &typed : {u"김"_s, u"팽"_s})
            cases << Case{u"name "_s + typed, [typed](ListScreen *p) { nameEdit(p)->setText(typed); }};
    return cases;
}

// One search as the user runs it, on a screen opened for it.
void BM_List(benchmark::State &state, const QString &screen, int pageIndex, const Case &c)
{
    std::unique_ptr<QWidget> w(ScreenRegistry::create(screen, nullptr));
    w->resize(1366, 720);
    w->show();
    QApplication::processEvents();
    ListScreen *page = qobject_cast<ListScreen *>(w.get());
    if (auto *t = qobject_cast<TabbedScreen *>(w.get())) {
        page = t->page(pageIndex);
        t->tabs()->setCurrentWidget(page);
        QApplication::processEvents();
    }
    QPushButton *search = page ? page->button(Command::Search) : nullptr;
    if (!search) {
        state.SkipWithError("no search");
        return;
    }
    double footerMs = 0, bareMs = 0, paintMs = 0, settleMs = 0;
    int rows = 0;
    for (auto _ : state) {
        c.set(page);
        QElapsedTimer t;
        t.start();
        search->click();
        const qint64 searched = t.nsecsElapsed();
        page->grid()->view()->viewport()->repaint();
        const double first = t.nsecsElapsed() / 1e9;
        paintMs = (t.nsecsElapsed() - searched) / 1e6;
        // Until the footer is complete and the screen has been quiet for a
        // while: a zero timer that waits longer than a frame means the
        // screen was busy (the last such moment is when it settled).
        footerMs = -1;
        double busyUntil = first * 1000;
        for (;;) {
            if (footerMs < 0 && !page->grid()->footerPending())
                footerMs = t.nsecsElapsed() / 1e6;
            const double now = t.nsecsElapsed() / 1e6;
            if ((footerMs >= 0 && now - busyUntil > 300) || now > 60000)
                break;
            QElapsedTimer probe;
            probe.start();
            bool fired = false;
            QTimer::singleShot(0, [&fired] { fired = true; });
            while (!fired)
                QApplication::processEvents(QEventLoop::AllEvents);
            if (probe.nsecsElapsed() > 16'000'000)
                busyUntil = t.nsecsElapsed() / 1e6;
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        settleMs = busyUntil - first * 1000;
        state.SetIterationTime(first);
        rows = page->grid()->rowCount();
        if (LazyQueryModel *m = page->grid()->queryModel(); m && !m->sql().isEmpty()) {
            QElapsedTimer b;
            b.start();
            g_bare->read({m->sql(), m->params()}, 100);
            bareMs = b.nsecsElapsed() / 1e6;
        }
    }
    if (qEnvironmentVariableIsSet("NURI_BENCH_SQL"))
        if (LazyQueryModel *m = page->grid()->queryModel(); m && !m->sql().isEmpty()) {
            QString sql = m->sql();
            // longest names first, so :C1 does not eat the start of :C10
            QStringList names = m->params().keys();
            std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
            for (const QString &n : names)
                sql.replace(n, u"'"_s + m->params().value(n).toString().replace(u"'"_s, u"''"_s) + u"'"_s);
            fprintf(stderr, "-- %s\n%s;\n", qPrintable(screen + u"/"_s + c.name), qPrintable(sql));
        }
    state.counters["rows"] = rows;
    state.counters["footer_ms"] = footerMs;
    state.counters["bare_ms"] = bareMs;
    state.counters["paint_ms"] = paintMs;
    state.counters["settle_ms"] = settleMs; // busy after the first rows painted
}

// The look-up dialogs as a screen opens them with the text the user typed:
// from the request to the first rows painted, and to the footer.
struct LookupKind
{
    const char *name;
    std::function<void(const QString &typed)> open;
};

const LookupKind kLookups[] = {
    {"FIND_MEMBER", [](const QString &t) { Lookup::FindMember(t); }},
    {"FIND_ACCOUNT", [](const QString &t) { Lookup::FindCustomer(u"0001"_s, QString(), t); }},
    {"FIND_CENTER", [](const QString &t) { Lookup::FindCenter(t); }},
    {"FIND_PRODUCT", [](const QString &t) { Lookup::FindProduct(QString(), QString(), t); }},
    {"FIND_CATEGORY", [](const QString &t) { Lookup::FindCategory(t); }},
    {"FIND_ADDR", [](const QString &t) { Lookup::FindAddress(t); }},
};

void BM_Lookup(benchmark::State &state, int which, const QString &typed)
{
    double first = 0, footerMs = 0, bareMs = 0;
    int rows = 0;
    for (auto _ : state) {
        first = -1;
        footerMs = -1;
        Statement ran;
        QElapsedTimer t;
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *d = qobject_cast<FindDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            if (first < 0) {
                d->grid()->view()->viewport()->repaint();
                first = t.nsecsElapsed() / 1e6;
                rows = d->grid()->rowCount();
                ran = {d->model()->sql(), d->model()->params()};
            }
            if (!d->grid()->footerPending()) {
                footerMs = t.nsecsElapsed() / 1e6;
                d->reject();
            }
        });
        g_lookupMeasured = true;
        poll.start();
        t.start();
        kLookups[which].open(typed);
        poll.stop();
        g_lookupMeasured = false;
        if (first < 0) { // one match: chosen without the dialog
            first = footerMs = t.nsecsElapsed() / 1e6;
            rows = 1;
        }
        state.SetIterationTime(first / 1000);
        if (!ran.sql.isEmpty()) {
            QElapsedTimer b;
            b.start();
            g_bare->read({ran.sql, ran.params}, 100);
            bareMs = b.nsecsElapsed() / 1e6;
        }
    }
    state.counters["rows"] = rows;
    state.counters["footer_ms"] = footerMs;
    state.counters["bare_ms"] = bareMs;
}

// 회원정보: a member loaded (particulars, sales of the period with the
// focused sale's lines, recommended members, the legs' group sales with the
// focused leg's lines) until every grid is painted; group_ms: until the
// legs' group sales, which follow, are painted too.
void BM_MemberInfo(benchmark::State &state, const QString &member)
{
    std::unique_ptr<QWidget> w(ScreenRegistry::create(u"FRMDIST03"_s, nullptr));
    auto *info = qobject_cast<MemberInfo *>(w.get());
    if (!info) {
        state.SkipWithError("no FRMDIST03");
        return;
    }
    w->resize(1366, 720);
    w->show();
    QApplication::processEvents();
    double groupMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        info->loadMember(member);
        for (DataGrid *g : {info->grid(), info->linesGrid(), info->recommendedGrid(), info->groupGrid(), info->groupLinesGrid()})
            if (g)
                g->view()->viewport()->repaint();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        // the legs' group sales, worked out off the screen's thread
        while (info->groupGrid()->footerPending() && t.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        for (DataGrid *g : {info->groupGrid(), info->groupLinesGrid()})
            g->view()->viewport()->repaint();
        groupMs = t.nsecsElapsed() / 1e6;
    }
    state.counters["group_ms"] = groupMs;
    state.counters["sales"] = info->grid()->rowCount();
    state.counters["legs"] = info->groupGrid()->rowCount();
    state.counters["recommended"] = info->recommendedGrid()->rowCount();
}

// A list's cells painted again once its rows are in (what every scroll and
// every search costs on top of the statement), against QPainter drawing the
// same visible texts, backgrounds and lines into an image of the same size.
void BM_GridPaint(benchmark::State &state, const QString &screen)
{
    std::unique_ptr<QWidget> w(ScreenRegistry::create(screen, nullptr));
    w->resize(1366, 720);
    w->show();
    QApplication::processEvents();
    ListScreen *page = qobject_cast<ListScreen *>(w.get());
    if (auto *t = qobject_cast<TabbedScreen *>(w.get()))
        page = t->page(0);
    if (!page || !page->button(Command::Search)) {
        state.SkipWithError("no search");
        return;
    }
    for (QLineEdit *e : dateEdits(page))
        e->clear();
    page->button(Command::Search)->click();
    QTableView *v = page->grid()->view();
    QWidget *vp = v->viewport();
    v->viewport()->repaint();
    QAbstractItemModel *m = v->model();
    const int firstRow = v->rowAt(0), lastRow = v->rowAt(vp->height() - 1) < 0 ? m->rowCount() - 1 : v->rowAt(vp->height() - 1);
    const int firstCol = v->columnAt(0), lastCol = v->columnAt(vp->width() - 1) < 0 ? m->columnCount() - 1 : v->columnAt(vp->width() - 1);
    QImage image(vp->size() * vp->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    double bareMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        vp->repaint();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        QElapsedTimer b;
        b.start();
        {
            QPainter p(&image);
            p.setFont(v->font());
            p.fillRect(image.rect(), Qt::white);
            for (int r = firstRow; r <= lastRow; ++r)
                for (int c = firstCol; c <= lastCol; ++c) {
                    const QRect cell(v->columnViewportPosition(c), v->rowViewportPosition(r), v->columnWidth(c), v->rowHeight(r));
                    if (r % 2)
                        p.fillRect(cell, QColor(0xF5, 0xF5, 0xF5));
                    const QModelIndex i = m->index(r, c);
                    p.drawText(cell.adjusted(3, 0, -3, 0), m->data(i, Qt::TextAlignmentRole).toInt() | Qt::AlignVCenter, m->data(i).toString());
                    p.setPen(QColor(0xFF, 0xFF, 0xCE));
                    p.drawLine(cell.topRight(), cell.bottomRight());
                    p.drawLine(cell.bottomLeft(), cell.bottomRight());
                    p.setPen(Qt::black);
                }
        }
        bareMs = b.nsecsElapsed() / 1e6;
    }
    state.counters["cells"] = (lastRow - firstRow + 1) * (lastCol - firstCol + 1);
    state.counters["bare_ms"] = bareMs;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    g_pg = qgetenv("NURI_BENCH_PG");
    const ConnectionSettings s = largeSalesDatabase(g_pg, &g_sqlite);
    Db::setMain(Connection::open(s, u"bench"_s));
    g_bare = std::make_unique<BareReader>(g_sqlite, g_pg, "bench");
    AppContextData &ctx = AppContext();
    ctx.LoginMode = u"1"_s;
    ctx.UserNo = u"10001"_s;
    ctx.UserCenter = u"0001"_s;
    Ui::installProgramLook();
    ScreenRegistry::registerAllScreens();
    closeModals();
    // the cases of every page, read from the screens themselves
    for (const QString &name : ScreenRegistry::names()) {
        std::unique_ptr<QWidget> w(ScreenRegistry::create(name, nullptr));
        if (!w)
            continue;
        w->show();
        QApplication::processEvents();
        QList<ListScreen *> pages;
        if (auto *t = qobject_cast<TabbedScreen *>(w.get()))
            for (int i = 0; i < t->tabs()->count(); ++i)
                pages << t->page(i);
        else if (auto *l = qobject_cast<ListScreen *>(w.get()))
            pages << l;
        for (int p = 0; p < pages.size(); ++p) {
            // a page fills its criteria when it is first shown
            if (auto *t = qobject_cast<TabbedScreen *>(w.get())) {
                t->tabs()->setCurrentIndex(p);
                QApplication::processEvents();
            }
            for (const Case &c : casesOf(pages.at(p)))
                benchmark::RegisterBenchmark(
                    QStringLiteral("%1/%2/%3").arg(name, pages.at(p)->objectName(), c.name).toUtf8().constData(),
                    [name, p, c](benchmark::State &st) { BM_List(st, name, p, c); })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(3);
        }
    }
    for (int i = 0; i < int(std::size(kLookups)); ++i)
        for (const QString &typed : {QString(), u"김"_s, u"팽"_s, u"회원1234"_s})
            benchmark::RegisterBenchmark(QStringLiteral("%1/%2").arg(QLatin1String(kLookups[i].name), typed.isEmpty() ? u"default"_s : u"name "_s + typed)
                                             .toUtf8()
                                             .constData(),
                                         [i, typed](benchmark::State &st) { BM_Lookup(st, i, typed); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
    for (const QString &screen : {u"FRMSALE01"_s, u"FRMSALE03"_s})
        benchmark::RegisterBenchmark(QStringLiteral("%1/paint").arg(screen).toUtf8().constData(),
                                     [screen](benchmark::State &st) { BM_GridPaint(st, screen); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(qEnvironmentVariableIntValue("NURI_BENCH_PAINTS") > 0 ? qEnvironmentVariableIntValue("NURI_BENCH_PAINTS") : 20);
    for (const QString &member : {u"10000"_s, u"10001"_s, u"100008"_s})
        benchmark::RegisterBenchmark(QStringLiteral("FRMDIST03/member %1").arg(member).toUtf8().constData(),
                                     [member](benchmark::State &st) { BM_MemberInfo(st, member); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_bare.reset();
    Db::main().close();
    return 0;
}
