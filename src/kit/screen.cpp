#include "kit/screen.h"

#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "core/helpers.h"
#include "kit/msgbox.h"
#include "core/querymodel.h"
#include "core/services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

QString refusalText(Right r)
{
    switch (r) {
    case Right::Search: return QStringLiteral("귀하는 검색 권한이 없습니다.");
    case Right::New: return QStringLiteral("귀하는 신규 권한이 없습니다.");
    case Right::Modify: return QStringLiteral("귀하는 수정 권한이 없습니다.");
    case Right::Delete: return QStringLiteral("귀하는 삭제 권한이 없습니다.");
    case Right::Print: return QStringLiteral("귀하는 출력 권한이 없습니다.");
    case Right::Export: return QStringLiteral("귀하는 엑셀 권한이 없습니다.");
    }
    return {};
}

namespace {
struct CursorGuard
{
    CursorGuard() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorGuard() { QApplication::restoreOverrideCursor(); }
};
} // namespace

void runGuarded(const QString &caption, const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const DbError &e) {
        MsgBox::error(e.text(), caption);
    } catch (const ConversionError &e) {
        MsgBox::error(e.message(), caption);
    } catch (const std::exception &e) {
        MsgBox::error(QString::fromUtf8(e.what()), caption);
    }
}

// ---- keys -----------------------------------------------------------------

KeyMap::KeyMap(QWidget *window) : QObject(window), m_window(window)
{
    qApp->installEventFilter(this);
}

void KeyMap::bind(int key, QAbstractButton *button) { m_keys.insert(key, button); }

bool KeyMap::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    auto *w = qobject_cast<QWidget *>(o);
    if (!w || (w != m_window && !m_window->isAncestorOf(w)) || w->window() != m_window->window())
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QPointer<QAbstractButton> b = m_keys.value(k->key());
    if (!b || !b->isVisible() || !b->isEnabled())
        return false;
    b->click();
    return true;
}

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
    return int(r) < m_rights.size() && m_rights.at(int(r)) == QLatin1Char('Y');
}

bool ScreenBase::checkRight(Right r)
{
    if (hasRight(r))
        return true;
    MsgBox::warn(refusalText(r), caption());
    return false;
}

void ScreenBase::setCloseButton(QAbstractButton *b)
{
    bindKey(Qt::Key_Escape, b);
    connect(b, &QAbstractButton::clicked, this, [this] {
        emit closeRequested();
        close();
    });
}

void ScreenBase::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    runGuarded(caption(), [&] {
        fillCombos();
        Helpers::ClearInputs(this);
        const AppContextData &ctx = AppContext();
        if (m_center && ctx.centerFixed()) {
            m_center->SetItemKey(ctx.UserCenter);
            m_center->setEnabled(false);
        }
        if (m_title)
            m_title->setText(caption());
        m_rights = Services::AccessRights(ctx.UserNo, objectName().toUpper());
    });
    if (m_first)
        m_first->setFocus();
    afterShowing();
}

ListScreen::ListScreen(const QString &windowName, const QString &caption, QWidget *parent)
    : ScreenBase(windowName, caption, parent), m_grid(new DataGrid(QStringLiteral("TV"), this)),
      m_model(new LazyQueryModel(this))
{
    m_grid->setQueryModel(m_model);
}

void ListScreen::search()
{
    if (!checkRight(Right::Search))
        return;
    runGuarded(caption(), [&] {
        const SearchStatement s = buildSearch();
        CursorGuard wait;
        m_grid->view()->setUpdatesEnabled(false);
        try {
            m_model->setQuery(Db::main(), s.sql, s.params);
            m_searched = true;
            m_grid->refreshFooter();
        } catch (...) {
            m_grid->view()->setUpdatesEnabled(true);
            throw;
        }
        m_grid->view()->setUpdatesEnabled(true);
    });
    if (m_model->rowCount() > 0) {
        m_grid->view()->setFocus();
        if (m_grid->currentRow() < 0)
            m_grid->setCurrentRow(0);
    } else if (firstInput()) {
        firstInput()->setFocus();
    }
}

QString ListScreen::keyOfRow(int row) const
{
    return Helpers::VarToText(m_grid->value(row, keyField()));
}

void ListScreen::openEditor(EditDialog *dialog, int mode, const QString &key)
{
    const int row = m_grid->currentRow();
    dialog->setup(mode, key, this);
    dialog->exec();
    const bool saved = dialog->saved();
    delete dialog;
    if (saved) {
        search();
        if (mode == 1 && row >= 0)
            m_grid->setCurrentRow(qMin(row, m_grid->rowCount() - 1));
    }
}

bool ListScreen::deleteWithConfirm(const QString &name, const std::function<void(Connection &)> &statements)
{
    if (!MsgBox::confirm(QStringLiteral("[") + name + QStringLiteral("] 을 ") + QStringLiteral("삭제하시겠습니까?")))
        return false;
    Connection &c = Db::main();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        inTransaction(c, [&] { statements(c); });
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        MsgBox::error(QStringLiteral("삭제 실패\r\n\r\n") + e.text(), caption());
        return false;
    }
    QApplication::restoreOverrideCursor();
    MsgBox::info(QStringLiteral("자료가 삭제되었습니다."), caption());
    search();
    return true;
}

// ---- edit dialogs ---------------------------------------------------------

EditDialog::EditDialog(const QString &windowName, const QString &caption, QWidget *parent)
    : QDialog(parent), m_keys(new KeyMap(this))
{
    setObjectName(windowName);
    setWindowTitle(caption);
}

QString EditDialog::messageCaption() const
{
    return Helpers::ReplaceAll(windowTitle(), QStringLiteral("등록"), QString());
}

QString EditDialog::titleText() const
{
    static const char *suffix[3] = {" 등록", " 수정", " 보기"};
    return messageCaption() + QString::fromUtf8(suffix[qBound(0, m_mode, 2)]);
}

void EditDialog::setup(int mode, const QString &key, ListScreen *list)
{
    m_mode = mode;
    m_key = key;
    m_list = list;
}

void EditDialog::setNavigationButtons(QAbstractButton *prev, QAbstractButton *next)
{
    m_prev = prev;
    m_next = next;
    connect(prev, &QAbstractButton::clicked, this, &EditDialog::previous);
    connect(next, &QAbstractButton::clicked, this, &EditDialog::next);
}

void EditDialog::clearInputs() { Helpers::ClearInputs(this); }

void EditDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_entered) {
        m_entered = true;
        enter();
    }
}

void EditDialog::keyPressEvent(QKeyEvent *e)
{
    // Enter moves on instead of closing the dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void EditDialog::enter()
{
    if (m_title)
        m_title->setText(titleText());
    if (m_save)
        m_save->setEnabled(m_mode != 2);
    for (QAbstractButton *b : {m_prev, m_next})
        if (b)
            b->setEnabled(!openedAlone() && m_mode != 0);
    runGuarded(messageCaption(), [&] {
        clearInputs();
        if (m_mode == 0)
            m_key = proposeKey();
        else
            loadRecord(m_key);
    });
}

void EditDialog::move(int step)
{
    if (!m_list)
        return;
    DataGrid *g = m_list->grid();
    const int row = g->currentRow() + step;
    if (row < 0) {
        MsgBox::info(QStringLiteral("처음입니다."), messageCaption());
        return;
    }
    if (row >= g->rowCount()) {
        // A list that is still being read may have more rows behind it.
        QAbstractItemModel *m = g->sourceModel();
        if (m && m->canFetchMore({}))
            m->fetchMore({});
        if (row >= g->rowCount()) {
            MsgBox::info(QStringLiteral("끝입니다."), messageCaption());
            return;
        }
    }
    for (QAbstractButton *b : {m_prev, m_next})
        if (b)
            b->setEnabled(false);
    g->setCurrentRow(row);
    m_key = m_list->keyOfRow(row);
    runGuarded(messageCaption(), [&] {
        clearInputs();
        loadRecord(m_key);
    });
    for (QAbstractButton *b : {m_prev, m_next})
        if (b)
            b->setEnabled(true);
}

void EditDialog::save()
{
    if (m_mode == 2)
        return;
    bool ok = false;
    runGuarded(messageCaption(), [&] { ok = validate(); });
    if (!ok)
        return;
    Connection &c = Db::main();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        inTransaction(c, [&] { writeRecord(c); });
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        MsgBox::error((m_mode == 0 ? QStringLiteral("등록 실패\r\n\r\n") : QStringLiteral("수정 실패\r\n\r\n")) + e.text(),
                      messageCaption());
        return;
    }
    QApplication::restoreOverrideCursor();
    m_saved = true;
    MsgBox::info(m_mode == 0 ? QStringLiteral("자료가 등록되었습니다.") : QStringLiteral("자료가 수정되었습니다."), messageCaption());
    if (openedAlone()) {
        accept();
        return;
    }
    if (m_mode == 0)
        runGuarded(messageCaption(), [&] {
            clearInputs();
            m_key = proposeKey();
        });
}
