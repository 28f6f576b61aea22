/*
 * Runs the program's main window. It has a menu built from the menu tree, a tab strip above an MDI
 * work area with one maximised frame per open screen, six status panels with a clock, and a daily
 * database backup on a worker thread. Menu actions and tab clicks both end in OpenScreen, which
 * reuses a frame by object name or creates the screen through ScreenRegistry and adds its tab. A
 * screen's destruction removes its tab by the same upper-cased name. The first showing, unless
 * skipped, logs in, may show due notices, starts the clock and opens FRMDIST03.
 */
#include "app/mainwindow.h"
#include "admin/noticelogic.h"

#include "core/appcontext.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "core/database.h"
#include "core/readroute.h"
#include "core/helpers.h"
#include "app/login.h"
#include "core/menutree.h"
#include "kit/commands.h"
#include "kit/msgbox.h"
#include "app/screenregistry.h"
#include "server/backup.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <cmath>
#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QScreen>
#include <QMenuBar>
#include <QPainter>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Set by setSkipFirstShowing. When true, the first showing skips the login and the notices and
// only starts the clock.
bool g_skipFirstShowing = false;

// Menu and tab images by index.
QIcon imageIcon(int index)
{
    static const QStyle::StandardPixmap map[] = {
        QStyle::SP_FileDialogDetailedView, // 0 lists
        QStyle::SP_FileDialogInfoView,     // 1 information
        QStyle::SP_FileDialogContentsView, // 2 summaries
        QStyle::SP_FileDialogNewFolder,    // 3 registration
        QStyle::SP_DirIcon,                // 4 categories
        QStyle::SP_DialogApplyButton,      // 5 login
        QStyle::SP_ComputerIcon, QStyle::SP_DriveHDIcon,
        QStyle::SP_DialogSaveButton,       // 8
        QStyle::SP_DialogHelpButton, QStyle::SP_DesktopIcon,
        QStyle::SP_DialogCloseButton,      // 11 exit
    };
    // Index 7 is answered before the table, so its entry in the table is never used.
    if (index == 7)
        return QApplication::style()->standardIcon(QStyle::SP_FileIcon); // printouts
    // A negative index, or one past the table, gives an empty icon.
    if (index < 0 || index >= int(sizeof map / sizeof *map))
        return {};
    return QApplication::style()->standardIcon(map[index]);
}

// Tab data is "Tab" followed by the upper-cased window name: "frmx" gives "TabFRMX".
QString tabName(const QString &windowName) { return QStringLiteral("Tab") + windowName.toUpper(); }

} // namespace

void MainWindow::setSkipFirstShowing(bool skip) { g_skipFirstShowing = skip; }

namespace {

// The picture of the client area: the program's name on the company's blue.
QPixmap backgroundPicture()
{
    // Drawn at 600 by 375, the size that the label showing it is fixed to.
    QPixmap pm(600, 375);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 375);
    g.setColorAt(0, QColor(0xF3, 0xF8, 0xFC));
    g.setColorAt(1, QColor(0xD6, 0xE9, 0xF5));
    p.fillRect(pm.rect(), g);
    p.drawPixmap(QRect(60, 110, 128, 128), Ui::programIcon().pixmap(128, 128));
    QFont big(QStringLiteral("NanumGothic"));
    big.setBold(true);
    big.setPixelSize(46);
    p.setFont(big);
    p.setPen(QColor(0x0F, 0x4E, 0x7B));
    p.drawText(QRect(210, 110, 380, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("누리판매망"));
    QFont small(QStringLiteral("NanumGothic"));
    small.setPixelSize(22);
    p.setFont(small);
    p.setPen(QColor(0x4E, 0x7E, 0xA0));
    p.drawText(QRect(212, 180, 380, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("센터용"));
    p.end();
    return pm;
}

// Keeps a widget in the middle of its parent.
class CentreKeeper : public QObject
{
public:
    CentreKeeper(QWidget *child, QObject *parent) : QObject(parent), m_child(child) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // On each resize of the watched parent, the child is centred again and kept below its
        // siblings. Returning false lets the event go on.
        if (e->type() == QEvent::Resize) {
            const QSize area = static_cast<QWidget *>(o)->size();
            m_child->move((area.width() - m_child->width()) / 2, (area.height() - m_child->height()) / 2);
            m_child->lower();
        }
        return false;
    }

private:
    QWidget *m_child;
};

} // namespace

MainWindow::MainWindow(const FtpSettings &ftp, QWidget *parent) : QMainWindow(parent), m_ftp(ftp)
{
    setObjectName(QStringLiteral("FRMMAIN"));
    setWindowTitle(QStringLiteral("누리판매망(센터용)"));
    setWindowIcon(Ui::programIcon());

    auto *central = new QWidget(this);
    auto *strip = new QWidget(central);
    strip->setFixedHeight(32);
    auto *active = new QLabel(QStringLiteral("활성"), strip);
    active->setObjectName(QStringLiteral("P_Active"));
    active->setAlignment(Qt::AlignCenter);
    active->setFixedWidth(40);
    active->setStyleSheet(QStringLiteral("background:#4EB1DA; color:white; font-weight:bold;"));
    m_tabs = new QTabBar(strip);
    m_tabs->setObjectName(QStringLiteral("TabScreens"));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    auto *stripLay = new QHBoxLayout(strip);
    stripLay->setContentsMargins(2, 2, 2, 2);
    stripLay->addWidget(active);
    stripLay->addWidget(m_tabs, 1);

    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("ClientArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Arranged screens never ask for more room than the window has: the
    // work area's own minimum stands in for theirs.
    m_mdi->setMinimumSize(200, 150);
    // The background picture, 600 by 375, kept in the middle behind the screens.
    auto *back = new QLabel(m_mdi->viewport());
    back->setObjectName(QStringLiteral("Image_Back"));
    back->setToolTip(QStringLiteral("이미지입니다."));
    back->setPixmap(backgroundPicture());
    back->setFixedSize(600, 375);
    back->lower();
    // The filter is owned by the viewport, so it lives as long as what it watches.
    m_mdi->viewport()->installEventFilter(new CentreKeeper(back, m_mdi->viewport()));
    m_mdi->setBackground(QColor(0xE8, 0xEE, 0xF2));
    auto *lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(strip);
    lay->addWidget(m_mdi, 1);
    setCentralWidget(central);

    // statusPanel numbers these panels 1 to 6. Index 2 gets the user, 3 the local address, 4 the
    // clock and 5 the backup status.
    for (int i = 0; i < 6; ++i) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        l->setMinimumWidth(120);
        l->setAlignment(Qt::AlignCenter);
        // the clock's panel holds the whole date and time in any font
        if (i == 4)
            l->setFixedWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) + 24);
        statusBar()->addWidget(l);
        m_panels << l;
    }
    m_readRoute = new QLabel(this);
    m_readRoute->setObjectName(QStringLiteral("StatusReadRoute"));
    m_readRoute->setStyleSheet(QStringLiteral("color: #a04000;"));
    m_readRoute->hide();
    // Stretch 1 lets the read-route notice take the rest of the bar. It shows only while
    // ReadRoute::notice() is non-empty.
    statusBar()->addWidget(m_readRoute, 1);
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, [this] {
        m_panels[4]->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
        const QString route = ReadRoute::notice();
        // The label is touched only when the text changes.
        if (route != m_readRoute->text()) {
            m_readRoute->setText(route);
            m_readRoute->setVisible(!route.isEmpty());
        }
    });

    buildMenu();
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { selectActiveTab(); });
    connect(m_tabs, &QTabBar::tabBarClicked, this, &MainWindow::tabClicked);

    // The grids' right-click menu: "복사" of the last clicked cell.
    DataGrid::setPopupHandler([](const QPoint &pos) {
        QMenu menu;
        menu.setObjectName(QStringLiteral("PopupMenu"));
        // One handler serves every DataGrid, and it copies AppContext().LastCellText rather than
        // reading a cell itself.
        menu.addAction(QStringLiteral("복사"), [] { QGuiApplication::clipboard()->setText(AppContext().LastCellText); });
        menu.exec(pos);
    });
}

// Disconnecting keeps each screen's destroyed signal from calling removeScreenTab on a window that
// is being torn down.
MainWindow::~MainWindow()
{
    // The screens go with the window; their tabs need no removal then
    // (closed frames waiting for their deletion included).
    for (QMdiSubWindow *s : m_mdi->findChildren<QMdiSubWindow *>())
        if (s->widget())
            disconnect(s->widget(), nullptr, this, nullptr);
}

void MainWindow::buildMenu()
{
    QMenu *current = nullptr;
    // A level 1 entry opens a top menu. Later entries go into the last menu opened, and entries
    // that come before any menu are skipped.
    for (const MenuEntry &e : menuTree()) {
        if (e.level == 1) {
            current = menuBar()->addMenu(e.caption);
            current->setObjectName(e.name);
            current->menuAction()->setObjectName(e.name);
            current->menuAction()->setVisible(e.visible);
            continue;
        }
        if (!current)
            continue;
        if (e.isSeparator()) {
            current->addSeparator()->setVisible(e.visible);
            continue;
        }
        QAction *a = current->addAction(imageIcon(e.image), e.caption);
        a->setObjectName(e.name);
        a->setVisible(e.visible);
        a->setProperty("image", e.image);
        // An entry with a screen opens that screen, and it is enabled only if the registry has it.
        // Otherwise, a command registered under the entry's name runs with this window.
        if (!e.screen.isEmpty()) {
            a->setProperty("screen", e.screen);
            a->setEnabled(ScreenRegistry::has(e.screen));
            const QString screen = e.screen;
            connect(a, &QAction::triggered, this, [this, screen] { OpenScreen(screen); });
        } else if (const ScreenRegistry::MenuCommand command = ScreenRegistry::menuCommand(e.name)) {
            connect(a, &QAction::triggered, this, [this, command] { command(this); });
        } else {
            a->setEnabled(false); // no action in this edition
        }
    }
    QMenu *w = menuBar()->addMenu(QStringLiteral("&Window"));
    w->setObjectName(QStringLiteral("MN_WINDOW"));
    w->addAction(QStringLiteral("바둑판식 배열"), this, [this] { tile(); })->setObjectName(QStringLiteral("N_Tile"));
    w->addAction(QStringLiteral("계 단 식  배열"), this, [this] { arrange(&QMdiArea::cascadeSubWindows); })->setObjectName(QStringLiteral("N_Cascade"));
    w->addSeparator();
    w->addAction(imageIcon(5), QStringLiteral("로     그     인"), this, &MainWindow::ReLogin)->setObjectName(QStringLiteral("N_Login"));
    w->addAction(imageIcon(5), QStringLiteral("암  호   변  경"), this, &MainWindow::ChangePassword)->setObjectName(QStringLiteral("N_Password"));
    w->addAction(imageIcon(11), QStringLiteral("종             료"), qApp, &QApplication::quit)->setObjectName(QStringLiteral("N_Exit"));
}

void MainWindow::centreOnScreen(QWidget *dialog)
{
    // Sizes the dialog first so its frame is known, then centres it on the window's screen, or on
    // the primary one. With neither, the dialog stays where it is.
    dialog->adjustSize();
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    QRect r = dialog->frameGeometry();
    r.moveCenter(s->availableGeometry().center());
    dialog->move(r.topLeft());
}

// how is a QMdiArea member such as cascadeSubWindows. A window that is not maximised and whose
// geometry changed is put back.
void MainWindow::arrange(void (QMdiArea::*how)())
{
    // the window keeps its size and place whatever the screens would like
    const QRect kept = geometry();
    const bool maximized = isMaximized();
    (m_mdi->*how)();
    if (!maximized && geometry() != kept)
        setGeometry(kept);
}

// 바둑판식: rows and columns as even as they come over the work area, the
// last row's screens sharing its width. A screen smaller than it would like
// shows what fits; the work area never grows or scrolls.
void MainWindow::tile()
{
    QList<QMdiSubWindow *> subs;
    // Hidden and minimised frames keep their place, and the rest are taken in creation order.
    for (QMdiSubWindow *s : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (s->isVisible() && !s->isMinimized())
            subs << s;
    const int n = int(subs.size());
    if (n == 0)
        return;
    const QRect area = m_mdi->viewport()->rect();
    // Columns are the rounded-up square root of the count, and rows are as many as that needs: 5
    // screens give 3 columns and 2 rows, with 2 in the last row.
    const int columns = int(std::ceil(std::sqrt(double(n))));
    const int rows = (n + columns - 1) / columns;
    for (int i = 0; i < n; ++i) {
        const int row = i / columns;
        const int inRow = row == rows - 1 ? n - row * columns : columns;
        const int col = i % columns;
        // The edges come from integer division of the full width, so the widths add up exactly. In
        // a 900-wide area the first row of 3 spans 0–300, 300–600 and 600–900, and the last row of
        // 2 spans 0–450 and 450–900.
        const int x0 = area.width() * col / inRow, x1 = area.width() * (col + 1) / inRow;
        const int y0 = area.height() * row / rows, y1 = area.height() * (row + 1) / rows;
        QMdiSubWindow *s = subs.at(i);
        // A maximised frame is restored first so its new geometry holds.
        if (s->isMaximized())
            s->showNormal();
        s->setGeometry(x0, y0, x1 - x0, y1 - y0);
    }
}

// n is 1-based, and an n outside 1 to 6 gives nullptr.
QLabel *MainWindow::statusPanel(int n) const { return m_panels.value(n - 1); }

void MainWindow::startDailyBackups(const QString &database, int days, int months)
{
    m_backupDatabase = database;
    m_backupDays = days;
    m_backupMonths = months;
    // One run now, then an hourly check; runDailyBackup itself starts at most one run a day.
    runDailyBackup();
    auto *hourly = new QTimer(this);
    hourly->setInterval(60 * 60 * 1000);
    connect(hourly, &QTimer::timeout, this, &MainWindow::runDailyBackup);
    hourly->start();
}

void MainWindow::runDailyBackup()
{
    const QDate today = QDate::currentDate();
    // Skips while a run is busy, when no database is set, or when today's run has already started.
    // The day is marked before the worker starts, so a failed run is not retried that day.
    if (m_backupRunning || m_backupDatabase.isEmpty() || m_backupDay == today)
        return;
    m_backupDay = today;
    m_backupRunning = true;
    // The worker gets copies of the settings and a QPointer, and the thread itself uses only those
    // captures.
    QThread *worker = QThread::create([database = m_backupDatabase, today, days = m_backupDays, months = m_backupMonths,
                                       window = QPointer<MainWindow>(this)] {
        QString failure;
        Backup::Daily result;
        try {
            result = Backup::daily(database, Backup::dailyFolder(database), today, days, months);
        } catch (const DbError &e) {
            failure = e.text();
            // On failure, the newest existing copy still feeds the status text.
            const QList<QDate> have = Backup::dailyCopies(Backup::dailyFolder(database));
            result.newest = have.isEmpty() ? QDate() : have.last();
        }
        // Posted to qApp's thread so the flag and panel 6 change on the GUI thread, and only if
        // the window still exists.
        QMetaObject::invokeMethod(
            qApp,
            [window, result, failure, today] {
                if (!window)
                    return;
                window->m_backupRunning = false;
                QLabel *panel = window->m_panels.value(5);
                panel->setText(Backup::statusText(result.newest, failure, today));
                panel->setToolTip(failure.isEmpty() ? result.made : failure);
            },
            Qt::QueuedConnection);
    });
    worker->setObjectName(QStringLiteral("backup"));
    // The thread object deletes itself once its run ends.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::LowPriority);
}

QList<QWidget *> MainWindow::screens() const
{
    QList<QWidget *> out;
    for (QMdiSubWindow *s : m_mdi->subWindowList())
        if (s->widget())
            out << s->widget();
    return out;
}

int MainWindow::tabIndex(const QString &windowName) const
{
    // Matches ignore case, so any spelling of a window name finds its tab.
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabData(i).toString().compare(tabName(windowName), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int MainWindow::imageOf(const QString &windowName) const
{
    // The first entry of level 2 or deeper whose registry code matches gives the image, and no
    // match gives 0.
    for (const MenuEntry &e : menuTree())
        if (e.level > 1 && e.registryCode().compare(windowName, Qt::CaseInsensitive) == 0)
            return e.image;
    return 0;
}

QWidget *MainWindow::OpenScreen(const QString &windowName)
{
    for (QMdiSubWindow *s : m_mdi->subWindowList()) {
        // An open screen of that name is brought forward and maximised instead of a second copy
        // being made.
        if (s->widget() && s->widget()->objectName().compare(windowName, Qt::CaseInsensitive) == 0) {
            m_mdi->setActiveSubWindow(s);
            s->showMaximized();
            return s->widget();
        }
    }
    QWidget *w = nullptr;
    {
        // An existing tab of that name is reused. A new tab gets the registry caption, or no text
        // when the database fails.
        int idx = tabIndex(windowName);
        if (idx < 0) {
            QString caption;
            try {
                caption = Services::ScreenCaption(windowName);
            } catch (const DbError &) {
                // the tab simply has no caption
            }
            idx = m_tabs->addTab(imageIcon(imageOf(windowName)), caption);
            m_tabs->setTabData(idx, tabName(windowName));
        }
        m_tabs->setCurrentIndex(idx);
        w = ScreenRegistry::create(windowName, nullptr);
        // If the registry makes no screen, the tab is removed again, even when it was reused, and
        // nullptr is returned.
        if (!w) {
            m_tabs->removeTab(idx);
            return nullptr;
        }
    }
    // Upper-casing the name keeps tabIndex, removeScreenTab and the lookup above on one spelling.
    w->setObjectName(windowName.toUpper());
    QMdiSubWindow *sub = m_mdi->addSubWindow(w);
    // Closing the frame deletes it along with the screen, whose destroyed signal removes the tab.
    // The name is captured because the object is gone by then.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The normal size is the work area minus 4, set by updateChildSize, and it applies when the
    // frame is restored.
    sub->resize(AppContext().ChildWidth, AppContext().ChildHeight);
    const QString name = w->objectName();
    connect(w, &QObject::destroyed, this, [this, name] { removeScreenTab(name); });
    sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
    return w;
}

void MainWindow::removeScreenTab(const QString &windowName)
{
    const int idx = tabIndex(windowName);
    if (idx >= 0)
        m_tabs->removeTab(idx);
    // Deferred so the MDI area has picked its next active frame before the tab follows it.
    QTimer::singleShot(0, this, [this] { selectActiveTab(); });
}

void MainWindow::selectActiveTab()
{
    QMdiSubWindow *s = m_mdi->activeSubWindow();
    if (!s || !s->widget())
        return;
    const int idx = tabIndex(s->widget()->objectName());
    if (idx >= 0)
        m_tabs->setCurrentIndex(idx);
}

void MainWindow::tabClicked(int index)
{
    if (index < 0)
        return;
    // The tab data without its first six characters names the screen: "TabFRMCDNOTEB" gives
    // "CDNOTEB". An action matches when its name from the fourth character on, upper-cased, is the
    // same, and the first visible match is triggered.
    const QString name = m_tabs->tabData(index).toString().mid(6, 20).toUpper(); // without "TabFRM"
    for (QAction *top : menuBar()->actions()) {
        if (!top->isVisible() || !top->menu())
            continue;
        for (QAction *a : top->menu()->actions())
            if (a->isVisible() && a->objectName().mid(3, 20).toUpper() == name) {
                a->trigger();
                return;
            }
    }
}

void MainWindow::updateChildSize()
{
    // Kept 4 pixels under the work area's size, for frames opened later.
    AppContext().ChildWidth = m_mdi->width() - 4;
    AppContext().ChildHeight = m_mdi->height() - 4;
}

void MainWindow::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    updateChildSize();
}

bool MainWindow::LogIn()
{
    // The title and panels 3 and 4 change only on an accepted login; a cancel leaves them as they
    // were.
    LoginDialog d(this);
    centreOnScreen(&d);
    if (d.exec() != QDialog::Accepted)
        return false;
    const AppContextData &ctx = AppContext();
    setWindowTitle(QStringLiteral("누리판매망 - ") + ctx.CompanyName);
    m_panels[2]->setText(ctx.UserName + QLatin1Char('(') + ctx.UserNo + QLatin1Char(')'));
    m_panels[3]->setText(ctx.LocalIp);
    return true;
}

void MainWindow::ReLogin()
{
    // Confirmation is asked only when a screen is open. After closing them all, LogIn runs and its
    // result is ignored.
    if (!m_mdi->subWindowList().isEmpty()) {
        if (!MsgBox::confirm(QStringLiteral("모든화면을 종료합니다.\r저장하지 않은 자료는 취소 됩니다. 계속 하시겠습니까?")))
            return;
        m_mdi->closeAllSubWindows();
    }
    LogIn();
}

bool MainWindow::restoreDatabase(const QString &database, const QString &file)
{
    const QString caption = QStringLiteral("백업/복원");
    // a copy that cannot be put back is said before anything closes
    if (const QString why = Backup::problem(file); !why.isEmpty()) {
        MsgBox::error(QStringLiteral("복원 실패\r\n\r\n") + why, caption);
        return false;
    }
    if (!MsgBox::confirm(QStringLiteral("%1 의 자료로 되돌립니다.\r그 뒤에 저장한 자료는 없어지고 모든 화면을 닫습니다. 계속 하시겠습니까?")
                             .arg(QFileInfo(file).fileName()),
                         caption))
        return false;
    m_mdi->closeAllSubWindows();
    // A screen that refuses to close stops the restore before the file is touched.
    if (!m_mdi->subWindowList().isEmpty())
        return false;
    try {
        WaitCursor wait;
        // Runs under WaitCursor. A DbError is reported, and the function returns false.
        Backup::restore(file, database, true);
    } catch (const DbError &e) {
        MsgBox::error(QStringLiteral("복원 실패\r\n\r\n") + e.text(), caption);
        return false;
    }
    MsgBox::info(QStringLiteral("복원했습니다. 다시 로그인 하십시오."), caption);
    // The new login is queued so that this call returns, and its caller sees true, before the
    // dialog opens.
    QTimer::singleShot(0, this, [this] { LogIn(); });
    return true;
}

void MainWindow::ChangePassword()
{
    PasswordDialog d(this);
    d.exec();
}

void MainWindow::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Only the first showing does anything, and later showings return at once.
    if (m_firstShown)
        return;
    m_firstShown = true;
    updateChildSize();
    // Queued so the login dialog opens after the window has shown.
    if (!g_skipFirstShowing)
        QTimer::singleShot(0, this, &MainWindow::firstShowing);
    else
        m_clock->start(); // logged in already: the status bar runs as after a login
}

void MainWindow::firstShowing()
{
    // A cancelled first login closes the window and signals firstLoginCancelled, which main turns
    // into an exit with code 1.
    if (!LogIn()) {
        close();
        emit firstLoginCancelled();
        return;
    }
    try {
        // The notices dialog appears only when at least one start-up notice is due and the notice
        // screen is registered.
        if (NoticeLogic::dueCount(Db::main(), AppContext().LoginMode) > 0 && ScreenRegistry::has(QStringLiteral("FRMCDNOTEB"))) {
            QDialog dlg(this);
            dlg.setWindowTitle(QStringLiteral("공지사항"));
            auto *lay = new QVBoxLayout(&dlg);
            lay->setContentsMargins(0, 0, 0, 0);
            QWidget *notices = ScreenRegistry::create(QStringLiteral("FRMCDNOTEB"), &dlg);
            // The screen is a child of the stack dialog, and turning off delete-on-close leaves
            // its deletion to that ownership.
            notices->setAttribute(Qt::WA_DeleteOnClose, false);
            lay->addWidget(notices);
            // A string-based connection: the screen's closeRequested signal accepts the dialog.
            QObject::connect(notices, SIGNAL(closeRequested()), &dlg, SLOT(accept()));
            dlg.resize(598, 538);
            dlg.exec();
        }
    } catch (const DbError &e) {
        // A database failure here is shown, but it does not stop the clock or the opening screen.
        MsgBox::error(e.text(), windowTitle());
    }
    m_clock->start();
    // Set at once so the clock panel is not empty for the first second.
    m_panels[4]->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    // FRMDIST03 opens first only where the registry has it.
    if (ScreenRegistry::has(QStringLiteral("FRMDIST03")))
        OpenScreen(QStringLiteral("FRMDIST03"));
}
