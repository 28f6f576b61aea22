/*
 * Implements the showing sequence and permission checks shared by screen windows, and the tabbed
 * screen that holds list screens as pages. A screen reads its rights string once, on its first
 * show, and hasRight and checkRight then consult it; checkRightOf asks the services for another
 * screen's rights on every call. runWork runs database work on the main connection under a wait
 * cursor and shows any failure once the cursor is gone. TabbedScreen hides each page's own title,
 * gives the pages its rights name and closes itself when any page asks to close.
 */
#include "kit/screen.h"

#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/exporter.h"
#include "kit/failure.h"
#include "core/helpers.h"
#include "kit/msgbox.h"
#include "kit/pending.h"
#include "kit/report.h"
#include "core/querymodel.h"
#include "core/rowsmodel.h"
#include "core/services.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QChildEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// ---- screens --------------------------------------------------------------

ScreenBase::ScreenBase(const QString &windowName, const QString &caption, QWidget *parent)
    : QWidget(parent), m_keys(new KeyMap(this))
{
    setObjectName(windowName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
}

bool ScreenBase::hasRight(Right r) const
{
    // Each right is the single character at the right's index, so an index past the end of the
    // string counts as no right; a three-character string, for example, refuses right 4.
    return int(r) < m_rights.size() && m_rights.at(int(r)) == QLatin1Char('Y');
}

bool ScreenBase::checkRight(Right r)
{
    if (hasRight(r))
        return true;
    MsgBox::warn(refusalText(r), caption());
    return false;
}

bool ScreenBase::checkRightOf(const QString &screen, Right r)
{
    bool ok = false;
    // mid returns an empty string for an index past the end, which never equals "Y". If runGuarded
    // catches a failure, ok stays false and the refusal is shown as well.
    runGuarded(caption(), [&] { ok = Services::AccessRights(AppContext().UserNo, screen.toUpper()).mid(int(r), 1) == QLatin1String("Y"); });
    if (!ok)
        MsgBox::warn(refusalText(r), caption());
    return ok;
}

bool ScreenBase::runWork(const std::function<void(Connection &)> &work, const QString &prefix)
{
    std::optional<Failure> failed;
    {
        // The wait cursor lives only in this block, so it is already gone when a failure message
        // appears.
        WaitCursor wait;
        failed = attempt([&] { work(Db::main()); }, prefix);
    }
    if (failed)
        failed->show(caption());
    return !failed;
}

void ScreenBase::setCloseButton(QAbstractButton *b)
{
    bindKey(Qt::Key_Escape, b);
    connect(b, &QAbstractButton::clicked, this, &ScreenBase::closeScreen);
}

void ScreenBase::closeScreen()
{
    emit closeRequested();
    // A screen of the main window closes with its frame; the work area then
    // shows the next one.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void ScreenBase::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first show runs the sequence; every later show event just passes through to
    // QWidget.
    if (m_shown)
        return;
    m_shown = true;
    const AppContextData &ctx = AppContext();
    // The rights come first: a screen whose lists fail to load still knows them.
    const QString rightsOf = m_rightsName.isEmpty() ? objectName() : m_rightsName;
    runGuarded(caption(), [&] { m_rights = Services::AccessRights(ctx.UserNo, rightsOf.toUpper()); });
    runGuarded(caption(), [&] { fillCombos(); });
    if (m_clearOnShow)
        Helpers::ClearInputs(this);
    // This runs after ClearInputs, so the clearing cannot undo the fixed center. Disabling the
    // combo keeps the user from choosing another center.
    if (m_center && ctx.centerFixed()) {
        m_center->SetItemKey(ctx.UserCenter);
        m_center->setEnabled(false);
    }
    fixScope();
    if (m_title)
        m_title->setText(caption());
    if (m_first)
        m_first->setFocus();
    afterShowing();
}

TabbedScreen::TabbedScreen(const QString &windowName, const QString &caption, QWidget *parent)
    : ScreenBase(windowName, caption, parent), m_tabs(new QTabWidget(this))
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(QStringLiteral("L_Title"));
    setTitleLabel(title);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    // the pages clear and fix their own inputs when they are first shown
    setClearOnShow(false);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addWidget(m_tabs, 1);
    // the page shown takes the focus where its criteria start
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) {
        if (ListScreen *p = page(i); p && p->firstInput())
            p->firstInput()->setFocus();
    });
}

void TabbedScreen::addPage(ListScreen *page, const QString &objectName, const QString &title)
{
    page->setObjectName(objectName);
    // showEvent reads m_rightsName when it is set, so each page takes the tabbed screen's rights
    // instead of its own.
    page->setRightsName(this->objectName());
    // one title for the screen
    // its place is kept: the page's buttons stay at their size on the right
    if (auto *l = page->findChild<QLabel *>(QStringLiteral("L_Title"), Qt::FindDirectChildrenOnly)) {
        QSizePolicy p = l->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        l->setSizePolicy(p);
        l->hide();
    }
    // The close command of any page closes the whole screen, not just that page.
    connect(page, &ScreenBase::closeRequested, this, &ScreenBase::closeScreen);
    m_pages << page;
    m_tabs->addTab(page, title);
    // The first page's first input becomes the screen's own, so the screen's showEvent sets the
    // focus there.
    if (m_pages.size() == 1)
        setFirstInput(page->firstInput());
}

ListScreen *TabbedScreen::currentPage() const { return page(m_tabs->currentIndex()); }
