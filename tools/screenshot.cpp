// Takes screenshots of the running program for a visual check (run it under
// Xvfb through tools/screenshot.sh). Pictures are not kept in the repository.
//
//   nuri-screenshot OUT_DIR [main-menu] [screen:FRMxxxx ...]
#include "core/appcontext.h"
#include "app/login.h"
#include "core/loginlogic.h"
#include "admin/backupdialog.h"
#include "app/mainwindow.h"
#include "server/backup.h"
#include "app/screenregistry.h"
#include "core/startup.h"
#include "kit/controls.h"
#include "kit/msgbox.h"
#include "members/memberdialog.h"
#include "members/downline.h"
#include "members/memberinfo.h"
#include "members/memberlist.h"
#include "products/categorydialog.h"
#include "products/productdialog.h"
#include "products/supplyprices.h"
#include "orders/centerdialog.h"
#include "kit/datagrid.h"
#include "kit/report.h"
#include "sales/receiptreport.h"
#include "sales/salebatchlogic.h"
#include "orders/orderapproval.h"
#include "orders/orderdialog.h"
#include "orders/orderlogic.h"
#include "sales/saledialog.h"
#include "sales/salelogic.h"
#include "sales/salesubdialogs.h"
#include "core/database.h"
#include "kit/screen.h"
#include "delivery/waybillimportdialog.h"
#include "delivery/waybills.h"
#include "kit/report.h"
#include "members/diary.h"
#include "settlement/settlementprints.h"
#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "stock/adjust.h"
#include "stock/moveedit.h"

#include <QTabWidget>

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

namespace {
// Runs a nested event loop for `ms` milliseconds instead of sleeping, so paints, layouts, queued
// signals and timers keep running. Single-shot timers a caller set up earlier can fire inside this
// wait.
void pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits 400 ms so widgets shown just before have painted, then grabs window 0, the whole primary
// screen rather than one widget. This keeps menus, modal dialogs and popups in the picture. The
// save's result is not checked.
void shoot(const QString &file)
{
    pump(400);
    QApplication::primaryScreen()->grabWindow(0).save(file);
    fprintf(stderr, "saved %s\n", qPrintable(file));
}

// Shows every preview a command asks for as the user sees it and saves it
// under the name `file` gives (the call's running number from 1).
void shootPreviews(QWidget *parent, const std::function<QString(int)> &file)
{
    // The counter lives in a shared_ptr because the handler lambda is copied into Report and
    // outlives this function. Each preview increments it before naming the file, so the first
    // preview gets 1, the second 2, and so on.
    auto n = std::make_shared<int>(0);
    // Replaces the report preview handler until someone calls setPreviewHandler({}), which every
    // caller below does after its clicks. Otherwise later printing would still be diverted into
    // screenshots.
    Report::setPreviewHandler([parent, file, n](const Report::Layout &l, const QList<Report::Row> &rows) {
        QPrinter printer(QPrinter::HighResolution);
        // The dialog is shown rather than exec'd, so the handler returns after the shot instead of
        // blocking until a user closes the preview.
        QPrintPreviewDialog dlg(&printer, parent);
        dlg.setWindowTitle(l.title);
        // `l` and `rows` are captured by reference and are valid only while this handler call
        // runs. That is why the dialog is closed before the handler returns.
        QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&](QPrinter *p) { Report::render(p, l, rows); });
        dlg.resize(900, 760);
        dlg.show();
        // shoot's 400 ms pump lets the preview lay out and paint its pages before the screen is
        // grabbed.
        shoot(file(++*n));
        dlg.close();
    });
}
} // namespace

// Builds a logged-in main window over a demo or configured database, then treats each argument
// after the output directory as a scenario, run in order in the same window. Arguments that match
// no branch are skipped, and the exit status is 0 once the loop ends.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Display name and a 12-pixel NanumGothic font are set before any widget is built, so every
    // screen and dialog below inherits them and the pictures stay alike from run to run.
    QApplication::setApplicationDisplayName(QStringLiteral("누리판매망(센터용)"));
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(12);
    QApplication::setFont(f);
    // Drops the program name. The first remaining argument is the output directory and the rest
    // are scenario names.
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        fprintf(stderr, "usage: nuri-screenshot OUT_DIR [main-menu] [screen:FRMxxxx ...]\n");
        return 2;
    }
    const QDir out(args.first());
    // mkpath also creates missing parent folders; its result is not checked.
    QDir().mkpath(out.path());
    // The temporary directory is removed when main returns, so the embedded demo database exists
    // only for this run.
    QTemporaryDir tmp;
    Startup::Options o;
    // Default setup: a fresh embedded SQLite file created inside the temporary directory.
    o.connection.sqlitePath = tmp.filePath(QStringLiteral("demo.db"));
    o.createEmbedded = true;
    // NURI_SHOT_CONFIG: a settings file naming a server (and its pooler or
    // standby) instead of a fresh embedded demo database
    if (const QString config = qEnvironmentVariable("NURI_SHOT_CONFIG"); !config.isEmpty()) {
        // Starts from default options so the embedded path and createEmbedded flag set above do
        // not leak into the configured setup.
        o = Startup::Options();
        // prepare reads the settings file, resolving against the application's directory, and
        // fills `o`. A non-empty return is an error message and ends the run with 1.
        if (const QString problem = Startup::prepare(config, QCoreApplication::applicationDirPath(), o); !problem.isEmpty()) {
            fprintf(stderr, "%s\n", qPrintable(problem));
            return 1;
        }
    }
    // initDataModule opens or creates the database that `o` describes. Any error text ends the run
    // with 1 before a window exists.
    if (const QString failure = Startup::initDataModule(o); !failure.isEmpty()) {
        fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    // Look and screen registry come before the window is built. OpenScreen below is called only
    // with names such as FRMDIST01, so the registry must hold them by then.
    Ui::installProgramLook();
    ScreenRegistry::registerAllScreens();
    // Mode "1" is the default for the whole run. The prices and center scenarios switch to "0"
    // only around the dialogs whose shots are named for the head office, then set "1" back.
    AppContext().LoginMode = QStringLiteral("1");
    // Logs in with the built-in demo center account. Any result but Ok ends the run with 1, since
    // every screen below reads the logged-in user from AppContext.
    if (LoginLogic::login(QStringLiteral("center01"), QStringLiteral("nuri0001")) != LoginLogic::Result::Ok)
        return 1;
    // A static switch set before MainWindow exists, so the window constructed next already sees
    // it.
    MainWindow::setSkipFirstShowing(true);
    MainWindow w;
    w.setWindowTitle(QStringLiteral("누리판매망 - ") + AppContext().CompanyName);
    // Status panels are filled by hand. Panel 3 shows name(number), e.g. "Kim(1001)", and panel 5
    // shows the start time until the program's clock rewrites it.
    w.statusPanel(3)->setText(AppContext().UserName + QLatin1Char('(') + AppContext().UserNo + QLatin1Char(')'));
    w.statusPanel(5)->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    // The window is sized to the primary screen, so shoot's full-screen grab shows the main window
    // and whatever sits on top of it.
    w.resize(QApplication::primaryScreen()->size());
    w.show();
    // Scenarios share one main window. Screens opened by an earlier argument stay open, so they
    // can show up behind a later scenario's shots.
    for (const QString &a : args.mid(1)) {
        if (a == QLatin1String("main-menu")) {
            // The third top-level menu action. Making it the menu bar's active action opens its
            // drop-down for the shot.
            QAction *top = w.menuBar()->actions().value(2); // 센터관리
            w.menuBar()->setActiveAction(top);
            shoot(out.filePath(QStringLiteral("main-menu.png")));
            // Deactivates the menu bar and hides the drop-down so it does not cover the next
            // scenario's shots.
            w.menuBar()->setActiveAction(nullptr);
            if (top->menu())
                top->menu()->hide();
        } else if (a == QLatin1String("read-route")) {
            // a search, then the status bar as the clock next shows it
            auto *list = static_cast<MemberList *>(w.OpenScreen(QStringLiteral("FRMDIST01")));
            // After the search, a 1.5 s pump on top of shoot's own 400 ms lets the status bar's
            // clock update before the picture.
            list->search();
            pump(1500);
            shoot(out.filePath(QStringLiteral("read-route.png")));
        } else if (a == QLatin1String("members")) {
            // OpenScreen returns a QWidget; the cast relies on FRMDIST01 being registered as a
            // MemberList. The list is also handed to the dialog's setup below.
            auto *list = static_cast<MemberList *>(w.OpenScreen(QStringLiteral("FRMDIST01")));
            list->search();
            shoot(out.filePath(QStringLiteral("member-list.png")));
            // Heap dialog opened on member 10001 with the list as its third argument. It is closed
            // and deleted right after its shot so it is gone before the next argument.
            auto *d = new MemberDialog(&w);
            d->setup(DialogMode::Modify, QStringLiteral("10001"), list);
            d->show();
            shoot(out.filePath(QStringLiteral("member-dialog.png")));
            d->close();
            delete d;
        } else if (a == QLatin1String("category")) {
            // Stack dialogs are destroyed when the branch ends, so they need no explicit close.
            CategoryDialog d(&w);
            d.setup(DialogMode::New, QString());
            d.show();
            shoot(out.filePath(QStringLiteral("category-dialog.png")));
        } else if (a == QLatin1String("product")) {
            ProductDialog d(&w);
            d.setup(DialogMode::Modify, QStringLiteral("10010"));
            d.show();
            shoot(out.filePath(QStringLiteral("product-styles.png")));
            // Switches the dialog's tab_Pages widget to its second tab by object name. findChild
            // returns null if no child has that name.
            d.findChild<QTabWidget *>(QStringLiteral("tab_Pages"))->setCurrentIndex(1);
            shoot(out.filePath(QStringLiteral("product-style1.png")));
            // A second product dialog opens while the first is still shown. Both are destroyed at
            // the end of the branch.
            ProductDialog set(&w);
            set.setup(DialogMode::Modify, QStringLiteral("10015"));
            set.show();
            shoot(out.filePath(QStringLiteral("product-set.png")));
        } else if (a == QLatin1String("prices")) {
            auto *list = static_cast<SupplyPriceList *>(w.OpenScreen(QStringLiteral("FRMGOOD05")));
            list->search();
            shoot(out.filePath(QStringLiteral("supply-price-list.png")));
            // The mode is switched only around this dialog. The list shot above and every later
            // scenario run under "1".
            AppContext().LoginMode = QStringLiteral("0");
            SupplyPriceDialog d(&w);
            d.setup(DialogMode::Modify, QStringLiteral("0002"));
            d.show();
            shoot(out.filePath(QStringLiteral("supply-price-dialog.png")));
            AppContext().LoginMode = QStringLiteral("1");
        } else if (a == QLatin1String("center")) {
            // Under "0" the dialog opens center 0002; under "1" it opens center 0001. The first
            // dialog stays open, so the second shot is taken over it.
            AppContext().LoginMode = QStringLiteral("0");
            CenterDialog d(&w);
            d.setup(DialogMode::Modify, QStringLiteral("0002"));
            d.show();
            shoot(out.filePath(QStringLiteral("center-dialog-head-office.png")));
            AppContext().LoginMode = QStringLiteral("1");
            CenterDialog own(&w);
            own.setup(DialogMode::Modify, QStringLiteral("0001"));
            own.show();
            shoot(out.filePath(QStringLiteral("center-dialog-center.png")));
        } else if (a == QLatin1String("memberinfo")) {
            auto *info = static_cast<MemberInfo *>(w.OpenScreen(QStringLiteral("FRMDIST03")));
            // The start date is set before loadMember so the loaded history begins at 2025/01/01.
            info->criteria()->setValue(QStringLiteral("edt_SDate1"), QStringLiteral("2025/01/01"));
            info->loadMember(QStringLiteral("10001"));
            shoot(out.filePath(QStringLiteral("FRMDIST03.png")));
            // Two summary screens, each searched with its default criteria and saved under its own
            // screen name.
            for (const char *screen : {"FRMDIST02", "FRMACCT02"}) {
                auto *summary = static_cast<ListScreen *>(w.OpenScreen(QString::fromLatin1(screen)));
                summary->search();
                shoot(out.filePath(QString::fromLatin1(screen) + QStringLiteral(".png")));
            }
        } else if (a == QLatin1String("salechart")) {
            auto *summary = static_cast<ListScreen *>(w.OpenScreen(QStringLiteral("FRMSALE02")));
            summary->criteria()->setValue(QStringLiteral("edt_SDate1"), QStringLiteral("2025/01/01"));
            // cb_Type values 2, 5 and 1 produce the month, member and day charts named in the
            // files. showChart is called once and stays on for the later searches.
            summary->criteria()->setValue(QStringLiteral("cb_Type"), QStringLiteral("2"));
            summary->search();
            summary->showChart(true);
            shoot(out.filePath(QStringLiteral("FRMSALE02-chart-month.png")));
            summary->criteria()->setValue(QStringLiteral("cb_Type"), QStringLiteral("5"));
            summary->search();
            shoot(out.filePath(QStringLiteral("FRMSALE02-chart-member.png")));
            summary->criteria()->setValue(QStringLiteral("cb_Type"), QStringLiteral("1"));
            summary->search();
            shoot(out.filePath(QStringLiteral("FRMSALE02-chart-day.png")));
        } else if (a == QLatin1String("downline")) {
            auto *tree = static_cast<DownlineScreen *>(w.OpenScreen(QStringLiteral("FRMDIST60")));
            tree->criteria()->setValue(QStringLiteral("edt_SDate1"), QStringLiteral("2025/01/01"));
            // The member number is typed into the edt_DNo edit itself rather than set through
            // setValue.
            tree->criteria()->edit(QStringLiteral("edt_DNo"))->setText(QStringLiteral("10001"));
            tree->load();
            // three levels down along the first members that have members below
            QStringList way;
            // Walks three levels down from 10001. Each step takes the smallest member under `at`
            // that has members of its own, so `way` ends with three keys below 10001, e.g. 10001 →
            // 10005 → 10020 → 10031 gives [10005, 10020, 10031]. MIN keeps the path the same
            // across runs.
            QString at = QStringLiteral("10001");
            for (int i = 0; i < 3; ++i) {
                at = Db::main()
                         .scalar(QStringLiteral("SELECT MIN(C.D_NO) FROM DISTRIBU C WHERE C.P_NO = :M AND EXISTS "
                                                "(SELECT 1 FROM DISTRIBU G WHERE G.P_NO = C.D_NO)"),
                                 {{QStringLiteral(":M"), at}})
                         .toString();
                way << at;
            }
            // openPath expands the tree along `way` and returns the row reached. Opening that row
            // and making it current shows its members with the row highlighted.
            const int row = tree->tree()->openPath(way);
            tree->tree()->open(row);
            tree->grid()->setCurrentRow(row);
            shoot(out.filePath(QStringLiteral("FRMDIST60.png")));
        } else if (a == QLatin1String("customers")) {
            auto *list = static_cast<ListScreen *>(w.OpenScreen(QStringLiteral("FRMACCT01")));
            list->search();
            shoot(out.filePath(QStringLiteral("FRMACCT01.png")));
            // modifyRecord opens a modal dialog and blocks in its event loop. This timer, set
            // first, fires inside that loop 300 ms later, pictures it and rejects it so
            // modifyRecord returns. The cast assumes the active modal widget is a QDialog.
            QTimer::singleShot(300, [&] {
                shoot(out.filePath(QStringLiteral("FRMACCT01A.png")));
                if (QWidget *d = QApplication::activeModalWidget())
                    static_cast<QDialog *>(d)->reject();
            });
            list->modifyRecord();
            auto *info = static_cast<ListScreen *>(w.OpenScreen(QStringLiteral("FRMACCT03")));
            info->criteria()->setValue(QStringLiteral("edt_SDate1"), QStringLiteral("2025/01/01"));
            info->search();
            shoot(out.filePath(QStringLiteral("FRMACCT03.png")));
        } else if (a == QLatin1String("sales")) {
            auto *list = static_cast<ListScreen *>(w.OpenScreen(QStringLiteral("FRMSALE01")));
            // Sales shots use 2026/01/01 as the start date, unlike the 2025 starts elsewhere.
            list->criteria()->setValue(QStringLiteral("edt_SDate1"), QStringLiteral("2026/01/01"));
            list->search();
            shoot(out.filePath(QStringLiteral("sale-list.png")));
        } else if (a == QLatin1String("sale")) {
            // The highest sale number that has a line with serial 2, i.e. the newest sale with at
            // least two lines.
            const QString ono = Db::main().scalar(QStringLiteral("SELECT MAX(D_ONO) FROM SSODT WHERE D_SERIALNO = 2")).toString();
            SaleDialog d(&w);
            d.setup(DialogMode::Modify, ono);
            d.show();
            shoot(out.filePath(QStringLiteral("sale-dialog.png")));
            QList<SaleLogic::Payment> payments;
            // An empty payment list. The dialog is parented to the sale dialog, so it is pictured
            // over it.
            PaymentDialog p(payments, 52500, 0, -1, &d);
            p.show();
            shoot(out.filePath(QStringLiteral("sale-payment.png")));
            p.close();
            // A fixed delivery address given to the line address dialog so its fields are filled
            // for the picture.
            SaleLogic::Address addr{QStringLiteral("2026/12/05"), QStringLiteral("박바다"), QStringLiteral("02-111-2222"), QStringLiteral("010-1111-2222"),
                                    QStringLiteral("463-400"), QStringLiteral("경기도 성남시 분당구"), QStringLiteral("정자동 1")};
            LineAddressDialog la(addr, &d);
            la.show();
            shoot(out.filePath(QStringLiteral("sale-line-address.png")));
            la.close();
            LinePriceDialog pr(38000, &d);
            pr.show();
            shoot(out.filePath(QStringLiteral("sale-price.png")));
        } else if (a == QLatin1String("sale-save")) {
            // a sale of several lines with an address of its own saved again by
            // 저장(F2), every question answered by Enter, then opened again
            const QString ono = Db::main()
                                    .scalar(QStringLiteral("SELECT D_ONO FROM SSODT JOIN SSODTADDR ON SD_ONO = D_ONO JOIN SSOMT ON O_ONO = D_ONO "
                                                           "WHERE O_USE <> '1' GROUP BY D_ONO ORDER BY COUNT(*) DESC, D_ONO DESC"))
                                    .toString();
            SaleDialog d(&w);
            d.setup(DialogMode::Modify, ono);
            d.show();
            shoot(out.filePath(QStringLiteral("sale-save-before.png")));
            // whatever the save asks is pictured and answered, for as long as it runs
            int answered = 0;
            QTimer answer;
            answer.setInterval(500);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (QWidget *m = QApplication::activeModalWidget(); m && m != &d) {
                    shoot(out.filePath(QStringLiteral("sale-save-question%1.png").arg(++answered)));
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(m->focusWidget() ? m->focusWidget() : m, &enter);
                }
            });
            answer.start();
            // sendEvent is synchronous, so it returns only after the F2 save has finished,
            // including every question the timer answered. Sending to the focus widget routes the
            // key the way a user's press would go.
            QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
            QApplication::sendEvent(d.focusWidget() ? d.focusWidget() : &d, &f2);
            // One more second for any question still pending, then the timer is stopped so later
            // scenarios' dialogs are not answered.
            pump(1000);
            answer.stop();
            shoot(out.filePath(QStringLiteral("sale-save-after.png")));
            d.close();
            // A new dialog reloads the sale from the database, so the shot shows what was actually
            // saved.
            SaleDialog again(&w);
            again.setup(DialogMode::Modify, ono);
            again.show();
            shoot(out.filePath(QStringLiteral("sale-save-reopened.png")));
            fprintf(stderr, "sale %s saved again, %d questions answered\n", qPrintable(ono), answered);
        } else if (a == QLatin1String("approval")) {
            // 판매승인 and 영수증출력 over the year, two sales ticked, and the
            // purchase statement of two sales as a PDF
            QStringList ticked;
            // Empty values clear the out-status, use and print filters so every sale of the year
            // is listed. Rows 0 and 2 are ticked only when they exist.
            for (const char *name : {"FRMSALE03", "FRMSALE04"}) {
                auto *list = static_cast<ListScreen *>(w.OpenScreen(QString::fromLatin1(name)));
                list->criteria()->setValue(QStringLiteral("edt_SDate1"), QStringLiteral("2026/01/01"));
                list->criteria()->setValue(QStringLiteral("cb_OutStatus"), QString());
                list->criteria()->setValue(QStringLiteral("cb_Use"), QString());
                list->criteria()->setValue(QStringLiteral("cb_Prn"), QString());
                list->search();
                for (int r : {0, 2})
                    if (r < list->grid()->rowCount()) {
                        list->grid()->setValue(r, QStringLiteral("CHK"), QStringLiteral("Y"));
                        // Keys from both screens collect in one list, up to four. Only the first
                        // two go to the statement below, which are FRMSALE03's when it has at
                        // least three rows.
                        ticked << list->keyOfRow(r);
                    }
                shoot(out.filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
            }
            auto *summary = static_cast<ListScreen *>(w.OpenScreen(QStringLiteral("FRMSALE02")));
            summary->criteria()->setValue(QStringLiteral("edt_SDate1"), QStringLiteral("2026/01/01"));
            summary->criteria()->setValue(QStringLiteral("cb_Type"), QStringLiteral("5"));
            summary->search();
            shoot(out.filePath(QStringLiteral("FRMSALE02.png")));
            // fillBuffer stores the statement rows under the "shot" key and returns them. savePdf
            // writes them straight to a file, with no preview shown.
            const QList<QVariantMap> rows = SaleBatch::fillBuffer(Db::main(), QStringLiteral("shot"), ticked.mid(0, 2), nullptr);
            Report::savePdf(out.filePath(QStringLiteral("statement.pdf")), ReceiptReport::layout(Db::main()), rows);
        } else if (a == QLatin1String("orders")) {
            // 주문등록 over the year, an order's dialog filled, 주문승인 with two
            // ticks, the summaries, and the statement of two orders as a PDF
            auto *list = static_cast<ListScreen *>(w.OpenScreen(QStringLiteral("FRMCENT21")));
            list->criteria()->setValue(QStringLiteral("edt_SDate1"), QStringLiteral("2026/01/01"));
            list->search();
            shoot(out.filePath(QStringLiteral("FRMCENT21.png")));
            // The first listed order is opened in Modify mode, then an empty New dialog follows
            // for comparison.
            const QString ono = list->keyOfRow(0);
            OrderDialog d(&w);
            d.setup(DialogMode::Modify, ono);
            d.show();
            shoot(out.filePath(QStringLiteral("FRMCENT21A.png")));
            d.close();
            OrderDialog fresh(&w);
            fresh.setup(DialogMode::New, QString());
            fresh.show();
            shoot(out.filePath(QStringLiteral("FRMCENT21A-new.png")));
            fresh.close();
            auto *approval = static_cast<ListScreen *>(w.OpenScreen(QStringLiteral("FRMCENT24")));
            approval->criteria()->setValue(QStringLiteral("edt_SDate1"), QStringLiteral("2026/01/01"));
            approval->criteria()->setValue(QStringLiteral("cb_OutStatus"), QString());
            approval->criteria()->setValue(QStringLiteral("cb_Use"), QString());
            approval->search();
            QStringList ticked;
            // Same ticking rule as the sales approval: rows 0 and 2, each only if present, their
            // keys kept for the statement.
            for (int r : {0, 2})
                if (r < approval->grid()->rowCount()) {
                    approval->grid()->setValue(r, QStringLiteral("CHK"), QStringLiteral("Y"));
                    ticked << approval->keyOfRow(r);
                }
            shoot(out.filePath(QStringLiteral("FRMCENT24.png")));
            for (const char *name : {"FRMCENT23", "FRMCENT25", "FRMCENT28", "FRMCENT02", "FRMCENT342", "FRMCENT322"}) {
                auto *summary = static_cast<ListScreen *>(w.OpenScreen(QString::fromLatin1(name)));
                summary->criteria()->setValue(QStringLiteral("edt_SDate1"), QStringLiteral("2026/01/01"));
                // Only FRMCENT23 gets a cb_Type of 3; the other summaries keep their default type.
                if (QLatin1String(name) == QLatin1String("FRMCENT23"))
                    summary->criteria()->setValue(QStringLiteral("cb_Type"), QStringLiteral("3"));
                summary->search();
                shoot(out.filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
            }
            // Statement rows are built under "shot", written as a PDF, and the "shot" buffer is
            // cleared afterwards.
            const QList<QVariantMap> rows = OrderLogic::fillStatements(Db::main(), QStringLiteral("shot"), ticked, nullptr);
            Report::savePdf(out.filePath(QStringLiteral("order-statement.pdf")), OrderApprovalScreen::statementLayout(Db::main(), false), rows);
            OrderLogic::clearBuffer(Db::main(), QStringLiteral("shot"));
        } else if (a == QLatin1String("stock")) {
            for (const char *name : {"FRMOUT02", "FRMOUT06"}) {
                auto *screen = static_cast<TabbedScreen *>(w.OpenScreen(QString::fromLatin1(name)));
                // Each tabbed screen has two pages. Page 0 filters on edt_SDate1 and page 1 on
                // edt_SDate3, and rows 0 and 2 are ticked on page 0 only. Files end -1 and -2.
                for (int i = 0; i < 2; ++i) {
                    ListScreen *page = screen->page(i);
                    screen->tabs()->setCurrentIndex(i);
                    page->criteria()->setValue(i == 0 ? QStringLiteral("edt_SDate1") : QStringLiteral("edt_SDate3"), QStringLiteral("2025/01/01"));
                    page->search();
                    for (int r : {0, 2})
                        if (i == 0 && r < page->grid()->rowCount())
                            page->grid()->setValue(r, QStringLiteral("SEL_DATA"), QStringLiteral("Y"));
                    shoot(out.filePath(QString::fromLatin1(name) + QStringLiteral("-%1.png").arg(i + 1)));
                }
                // The second page's first document is opened in the edit dialog. The screen is
                // skipped when that page found nothing.
                ListScreen *docs = screen->page(1);
                if (docs->grid()->rowCount() == 0)
                    continue;
                // FRMOUT02 edits the release side and is saved as FRMOUT03A. FRMOUT06 edits the
                // return side and is saved as FRMOUT07A.
                const bool release = QLatin1String(name) == QLatin1String("FRMOUT02");
                auto *d = new MoveEditDialog(release ? MoveLogic::Side::Release : MoveLogic::Side::Return, &w);
                d->setup(DialogMode::Modify, docs->keyOfRow(0), docs);
                d->show();
                shoot(out.filePath(release ? QStringLiteral("FRMOUT03A.png") : QStringLiteral("FRMOUT07A.png")));
                d->close();
                delete d;
            }
        } else if (a == QLatin1String("centers")) {
            for (const char *name : {"FRMCENT50", "FRMCENT80"}) {
                auto *screen = static_cast<TabbedScreen *>(w.OpenScreen(QString::fromLatin1(name)));
                for (int i = 0; i < 2; ++i) {
                    ListScreen *page = screen->page(i);
                    screen->tabs()->setCurrentIndex(i);
                    // FRMCENT50 sets both pages from 2025/01/01. FRMCENT80 sets only page 1, to
                    // two months before today (on 2026/03/15 that is 2026/01/15), and leaves page
                    // 0 at its defaults.
                    if (QLatin1String(name) == QLatin1String("FRMCENT50"))
                        page->criteria()->setValue(i == 0 ? QStringLiteral("edt_SDate1") : QStringLiteral("edt_SDate3"), QStringLiteral("2025/01/01"));
                    else if (i == 1)
                        page->criteria()->setValue(QStringLiteral("edt_SDate1"), QDate::currentDate().addMonths(-2).toString(QStringLiteral("yyyy/MM/dd")));
                    page->search();
                    // Needs at least two rows. It ticks rows 0 and 1 and puts an IN_QTY of 1 on
                    // row 1, so the picture shows selected rows with an entered quantity.
                    if (i == 0 && page->grid()->rowCount() > 1 && QLatin1String(name) == QLatin1String("FRMCENT50")) {
                        page->grid()->setValue(0, QStringLiteral("SEL_DATA"), QStringLiteral("Y"));
                        page->grid()->setValue(1, QStringLiteral("SEL_DATA"), QStringLiteral("Y"));
                        page->grid()->setValue(1, QStringLiteral("IN_QTY"), 1);
                    }
                    shoot(out.filePath(QString::fromLatin1(name) + QStringLiteral("-%1.png").arg(i + 1)));
                    if (QLatin1String(name) == QLatin1String("FRMCENT80") && i == 1) {
                        // scrolled to the right: the first four bands stay
                        page->grid()->view()->horizontalScrollBar()->setValue(page->grid()->view()->horizontalScrollBar()->maximum());
                        shoot(out.filePath(QString::fromLatin1(name) + QStringLiteral("-2-scrolled.png")));
                    }
                }
            }
        } else if (a == QLatin1String("adjust")) {
            auto *list = static_cast<AdjustList *>(w.OpenScreen(QStringLiteral("FRMJEGO04")));
            list->criteria()->setValue(QStringLiteral("edt_SDate1"), QStringLiteral("2025/01/01"));
            list->search();
            shoot(out.filePath(QStringLiteral("FRMJEGO04.png")));
            // An existing adjustment is opened only when the list has rows. The New dialog below
            // is pictured in every case.
            if (list->grid()->rowCount() > 0) {
                auto *d = new AdjustDialog(&w);
                d->setup(DialogMode::Modify, list->keyOfRow(0), list);
                d->show();
                shoot(out.filePath(QStringLiteral("FRMJEGO04A.png")));
                d->close();
                delete d;
            }
            auto *d = new AdjustDialog(&w);
            d->setup(DialogMode::New, QString(), list);
            d->show();
            shoot(out.filePath(QStringLiteral("FRMJEGO04A-new.png")));
            d->close();
            delete d;
        } else if (a == QLatin1String("waybills")) {
            for (const char *name : {"FRMTRAN01", "FRMTRAN02"}) {
                auto *list = static_cast<WaybillScreen *>(w.OpenScreen(QString::fromLatin1(name)));
                list->criteria()->setValue(QStringLiteral("edt_SDate1"), QStringLiteral("2025/01/01"));
                list->search();
                shoot(out.filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
            }
            {
                // a parcel company's sheet: its rows, the time column, the field choice open
                const QString csv = QDir::temp().filePath(QStringLiteral("nuri-waybills-shot.csv"));
                QFile f(csv);
                if (f.open(QIODevice::WriteOnly)) {
                    QByteArray text = QStringLiteral("출고No,송장번호,수취인,주소,배송시간\n").toUtf8();
                    for (int i = 1; i <= 30; ++i)
                        text += QStringLiteral("#H2612050005%1-001,6123456%2,김하늘,서울특별시 강남구 중심로,0.%3\n")
                                    .arg(i % 5 + 1, 3, 10, QLatin1Char('0'))
                                    .arg(78900 + i)
                                    .arg(35 + i)
                                    .toUtf8();
                    f.write(text);
                    f.close();
                }
                auto *d = new WaybillImportDialog(&w);
                d->show();
                // Carrier 0002 is chosen and the first row is set to 2 so the header line is
                // skipped. After loading, cell C2 is made current and pickField(2) opens the field
                // choice for the shot.
                d->carrier()->SetItemKey(QStringLiteral("0002"));
                d->firstRow()->setText(QStringLiteral("2"));
                d->loadFile(csv);
                d->sheet()->setCurrentCell(0, QStringLiteral("C2"));
                d->pickField(2);
                shoot(out.filePath(QStringLiteral("FRMTRAN01B.png")));
                // The field choice is closed before the dialog when it exists, so nothing stays on
                // screen.
                if (d->fieldChoice())
                    d->fieldChoice()->close();
                d->close();
                delete d;
            }
            // FRMTRAN01 is requested again. The first line's E_ONOSN serves as the waybill key,
            // and the step is skipped when there are no lines.
            auto *list = static_cast<WaybillScreen *>(w.OpenScreen(QStringLiteral("FRMTRAN01")));
            if (list->lines()->rowCount() > 0) {
                auto *d = new WaybillDialog(&w);
                d->setup(DialogMode::Modify, list->lines()->value(0, QStringLiteral("E_ONOSN")).toString());
                d->show();
                shoot(out.filePath(QStringLiteral("FRMTRAN01A.png")));
                d->close();
                delete d;
            }
        } else if (a == QLatin1String("settlement")) {
            // The first day of the current month minus two months, as yyyy/MM: on 2026/03/20 this
            // is 2026/01. Both week bounds get the same month.
            const QString month = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-2).toString(QStringLiteral("yyyy/MM"));
            for (const char *name : {"FRMPAY10", "FRMPAY11"}) {
                auto *list = static_cast<ListScreen *>(w.OpenScreen(QString::fromLatin1(name)));
                list->criteria()->setValue(QStringLiteral("edt_Week1"), month);
                list->criteria()->setValue(QStringLiteral("edt_Week2"), month);
                list->search();
                shoot(out.filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
            }
            auto *prints = static_cast<SettlementPrintScreen *>(w.OpenScreen(QStringLiteral("FRMPAY90")));
            shoot(out.filePath(QStringLiteral("FRMPAY90.png")));
            // the previews as the user sees them
            shootPreviews(&w, [&](int n) { return out.filePath(QStringLiteral("FRMPAY90-preview%1.png").arg(n)); });
            for (const char *b : {"btn_M_Print7", "btn_M_Print8", "btn_M_Print3", "btn_M_Print1"})
                prints->findChild<QPushButton *>(QString::fromLatin1(b))->click();
            // Restores the default preview handler so later printing is no longer captured.
            Report::setPreviewHandler({});
        } else if (a == QLatin1String("diary")) {
            auto *diary = static_cast<DiaryScreen *>(w.OpenScreen(QStringLiteral("FRMDIST50")));
            // An extra 200 ms before shoot's own wait gives the diary screen more time to fill.
            pump(200);
            shoot(out.filePath(QStringLiteral("FRMDIST50.png")));
            auto *d = new DiaryDialog(&w);
            d->setup(DialogMode::New, QString());
            // The new entry is made for the logged-in user's own member number.
            d->setMember(AppContext().UserNo);
            d->show();
            shoot(out.filePath(QStringLiteral("FRMDIST50A.png")));
            d->close();
            delete d;
            // Like shootPreviews, but without a window title and with a local counter. The lambda
            // captures locals by reference, which is only valid because the handler is cleared at
            // the end of this branch.
            int n = 0;
            Report::setPreviewHandler([&](const Report::Layout &l, const QList<Report::Row> &rows) {
                QPrinter printer(QPrinter::HighResolution);
                QPrintPreviewDialog dlg(&printer, &w);
                QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&](QPrinter *p) { Report::render(p, l, rows); });
                dlg.resize(900, 760);
                dlg.show();
                shoot(out.filePath(QStringLiteral("FRMDIST50-preview%1.png").arg(++n)));
                dlg.close();
            });
            // printWeek's preview goes through the handler above and is saved as
            // FRMDIST50-preview1, -2, ….
            diary->printWeek();
            Report::setPreviewHandler({});
        } else if (a == QLatin1String("menus")) {
            auto *list = static_cast<ListScreen *>(w.OpenScreen(QStringLiteral("FRMCDMENU")));
            list->search();
            shoot(out.filePath(QStringLiteral("FRMCDMENU.png")));
        } else if (a == QLatin1String("shell")) {
            // two screens, the front one closed with Esc: the one behind is shown
            w.OpenScreen(QStringLiteral("FRMDIST01"));
            // FRMSALE01 is opened second, so it is the front screen that Esc is sent to.
            QWidget *front = w.OpenScreen(QStringLiteral("FRMSALE01"));
            pump(200);
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // Esc goes to the front screen's focused child, the way a key press would, so the
            // screen's own close handling runs.
            QApplication::sendEvent(front->focusWidget() ? front->focusWidget() : front, &esc);
            shoot(out.filePath(QStringLiteral("shell-closed.png")));
            // ten screens tiled: the window keeps its size, no scroll bars
            const QSize before = w.size();
            for (const char *name : {"FRMSALE01", "FRMOUT02", "FRMACCT01", "FRMSALE04", "FRMDIST03", "FRMCENT02", "FRMOUT06", "FRMSALE02",
                                     "FRMDIST50"})
                w.OpenScreen(QString::fromLatin1(name));
            // The tile action is found by its object name N_Tile and triggered like a menu click.
            w.findChild<QAction *>(QStringLiteral("N_Tile"))->trigger();
            shoot(out.filePath(QStringLiteral("shell-tiled.png")));
            // The screen count comes from w.screens() after tiling, whatever OpenScreen did with
            // names that were already open.
            fprintf(stderr, "window %dx%d before, %dx%d tiled with %d screens\n", before.width(), before.height(), w.width(), w.height(),
                    int(w.screens().size()));
            // a question with Qt's buttons in Korean
            QTimer::singleShot(300, [&] {
                shoot(out.filePath(QStringLiteral("shell-question.png")));
                if (QWidget *m = QApplication::activeModalWidget())
                    m->close();
            });
            MsgBox::confirm(QStringLiteral("자료를 삭제하시겠습니까?"));
            // 센터정보 whole
            CenterDialog c(&w);
            c.setup(DialogMode::Modify, QStringLiteral("0001"));
            c.show();
            shoot(out.filePath(QStringLiteral("center-dialog.png")));
        } else if (a == QLatin1String("backup")) {
            // 백업/복원 with a copy made today
            const QString database = Db::main().settings().sqlitePath;
            // A daily copy of the SQLite file is saved with today's date into its daily folder, so
            // the dialog has one entry to list.
            Backup::saveDaily(database, Backup::dailyFolder(database), QDate::currentDate());
            BackupDialog d(database, {}, &w);
            d.show();
            shoot(out.filePath(QStringLiteral("FRMCDBACKUP.png")));
        } else if (a == QLatin1String("history")) {
            // 변경이력 after a sale's quantity and a member's numbers changed
            Connection &c = Db::main();
            // The newest active sale of center 0001 with no line whose five quantity columns add
            // up to more than zero.
            const QString ono = c.scalar(QStringLiteral(
                                             "SELECT MAX(O_ONO) FROM SSOMT WHERE O_CENCODE = '0001' AND O_USE = '0' AND NOT EXISTS "
                                             "(SELECT 1 FROM SSODT WHERE D_ONO = O_ONO AND (D_OQTY + D_GQTY + D_CQTY + D_DQTY + D_BQTY) > 0)"))
                                    .toString();
            SaleLogic::Sale sale = SaleLogic::load(c, ono);
            // One more unit on the first line, with the first payment raised by the total's rest
            // so payments cover the new amount (a rest of 12000 adds 12000). It is saved in Modify
            // mode inside a transaction under the user's number.
            if (!sale.lines.isEmpty() && !sale.payments.isEmpty()) {
                sale.lines[0].qty += 1;
                sale.payments[0].amount += SaleLogic::totals(sale).rest;
                inTransaction(c, [&] { SaleLogic::save(c, sale, DialogMode::Modify, AppContext().UserNo); });
            }
            // The member's phone and identity numbers are changed by plain SQL rather than through
            // a dialog.
            c.exec(QStringLiteral("UPDATE DISTRIBU SET D_HP = '010-2468-1357', D_IDNO = '880808-1234567', B_IDNO = '110-222-333444' "
                                  "WHERE D_NO = '10010'"));
            auto *list = static_cast<ListScreen *>(w.OpenScreen(QStringLiteral("FRMCDAUDIT")));
            // The history is filtered to the changed sale's key. Every row whose A_CHANGES
            // mentions O_AMOUNT is passed to selectKey before the shot.
            list->criteria()->setValue(QStringLiteral("edt_Key"), ono);
            list->search();
            for (int r = 0; r < list->grid()->rowCount(); ++r)
                if (list->grid()->value(r, QStringLiteral("A_CHANGES")).toString().contains(QLatin1String("O_AMOUNT")))
                    list->selectKey(list->keyOfRow(r));
            shoot(out.filePath(QStringLiteral("FRMCDAUDIT-sale.png")));
            // An empty key lists the whole history, including the member change.
            list->criteria()->setValue(QStringLiteral("edt_Key"), QString());
            list->search();
            shoot(out.filePath(QStringLiteral("FRMCDAUDIT.png")));
            // 출력(F9) by its key, the preview as the user sees it
            shootPreviews(&w, [&](int) { return out.filePath(QStringLiteral("FRMCDAUDIT-preview.png")); });
            QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
            // F9 is sent to the grid's view so it is handled as a user's key press in the list.
            QApplication::sendEvent(list->grid()->view(), &f9);
            Report::setPreviewHandler({});
        } else if (a.startsWith(QLatin1String("screen:"))) {
            // mid(7) drops the 7-character "screen:" prefix: "screen:FRMPAY10" opens FRMPAY10 and
            // saves FRMPAY10.png.
            const QString name = a.mid(7);
            w.OpenScreen(name);
            shoot(out.filePath(name + QStringLiteral(".png")));
        }
    }
    // Reached after every argument; the status stays 0 whether or not each picture was saved.
    return 0;
}
