/*
 * Turns rights, function keys and button clicks into commands, and keeps any input still being
 * typed from being lost or skipped. KeyMap filters every widget of a window, including ones added
 * later. A bound key or a left press on a push button first settles pending input through Pending,
 * and a refusal stops the command. CommandBar creates the buttons: its click handler settles again
 * except for Escape's button. A standard command then asks for its right, except closing, before
 * running. Pending's refusal flag is shared between key and mouse handling and is taken (cleared)
 * at fixed points, so one refusal blocks exactly one action.
 */
#include "kit/commands.h"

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
#include <QChildEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// Each right has its own refusal text. A value outside the enum gives an empty text.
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

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

// A failure reported by attempt is shown under the caption. Nothing is shown when fn completes.
void runGuarded(const QString &caption, const std::function<void()> &fn, const QString &prefix)
{
    if (const auto f = attempt(fn, prefix))
        f->show(caption);
}

// ---- keys -----------------------------------------------------------------

KeyMap::KeyMap(QWidget *window) : QObject(window), m_window(window)
{
    watch(window);
}

// The filter is installed recursively on widget children. ChildAdded in eventFilter extends it to
// widgets created later.
void KeyMap::watch(QObject *o)
{
    o->installEventFilter(this);
    for (QObject *child : o->children())
        if (child->isWidgetType())
            watch(child);
}

void KeyMap::bind(int key, QAbstractButton *button) { m_keys.insert(key, button); }
QAbstractButton *KeyMap::boundTo(int key) const { return m_keys.value(key).data(); }

bool KeyMap::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(e)->child();
        if (child->isWidgetType())
            watch(child);
        return false;
    }
    if (e->type() == QEvent::MouseButtonPress)
        return pressingButton(o, static_cast<QMouseEvent *>(e));
    if (e->type() != QEvent::KeyPress)
        return false;
    // A refusal left over from an earlier focus change is dropped at every key press, so it cannot
    // swallow a later click.
    Pending::takeRefusal();
    auto *w = qobject_cast<QWidget *>(o);
    // Keys of another window (a dialog parented to this one) are its own.
    if (!w || w->window() != m_window->window())
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    // Combinations with Ctrl or Alt are left to the widgets.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Esc in a cell editor cancels the cell, not the window.
    if (k->key() == Qt::Key_Escape)
        for (QWidget *p = w->parentWidget(); p && p != m_window; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView *>(p))
                return false;
    // QPointer makes a deleted button read as null here instead of dangling.
    const QPointer<QAbstractButton> b = m_keys.value(k->key());
    if (!b || !b->isVisible() || !b->isEnabled())
        return false;
    // what is still being typed is settled first; a refusal stops the command
    if (k->key() != Qt::Key_Escape && !Pending::settle(m_window)) {
        Pending::takeRefusal(); // told already; the next click is the user's own
        return true;
    }
    // Settling can hide, disable or delete the button, so it is checked again before clicking. The
    // key is consumed either way.
    if (b && b->isVisible() && b->isEnabled())
        b->click();
    return true;
}

bool KeyMap::pressingButton(QObject *o, QMouseEvent *e)
{
    auto *b = qobject_cast<QPushButton *>(o);
    // Only a left press on a push button of this same window is examined.
    if (!b || e->button() != Qt::LeftButton || b->window() != m_window->window())
        return false;
    // The press took the focus from a field that refused what it holds: the
    // refusal has been shown and the command does not run.
    if (Pending::takeRefusal())
        return true;
    // The Escape button closes without settling, matching the key path.
    if (m_keys.value(Qt::Key_Escape) == b)
        return false;
    const bool settled = Pending::settle(m_window);
    // a refusal told by this very press must not swallow the next one
    Pending::takeRefusal();
    // The press is swallowed when settling refused, so the button never sees it and its command
    // does not run.
    return !settled;
}

// ---- commands -------------------------------------------------------------

namespace {
struct CommandInfo
{
    const char *name;
    const char *caption;
    int key;
    Right right;
};
// This is the fixed table of standard commands. For example, Close gives btn_Close, "닫기(ESC)",
// Escape and Right::Search, though its right is never asked.
CommandInfo infoOf(Command c)
{
    switch (c) {
    case Command::Search: return {"btn_Search", "검색(F5)", Qt::Key_F5, Right::Search};
    case Command::New: return {"btn_New", "신규(F2)", Qt::Key_F2, Right::New};
    case Command::View: return {"btn_View", "보기(F3)", Qt::Key_F3, Right::Search};
    case Command::Modify: return {"btn_Modify", "수정(F4)", Qt::Key_F4, Right::Modify};
    case Command::Delete: return {"btn_Delete", "삭제(F6)", Qt::Key_F6, Right::Delete};
    case Command::Excel: return {"btn_Excel", "엑셀(F8)", Qt::Key_F8, Right::Export};
    case Command::Print: return {"btn_Print", "출력(F9)", Qt::Key_F9, Right::Print};
    case Command::Close: return {"btn_Close", "닫기(ESC)", Qt::Key_Escape, Right::Search};
    }
    return {};
}
} // namespace

CommandBar::CommandBar(QWidget *owner, KeyMap *keys, QHBoxLayout *layout) : m_owner(owner), m_keys(keys), m_layout(layout) {}

QPushButton *CommandBar::add(Command c, std::function<void()> run, std::function<bool(Right)> allowed)
{
    const CommandInfo info = infoOf(c);
    QPushButton *b = add(info.name, QString::fromUtf8(info.caption), info.key, [run, allowed, right = info.right, c] {
        // Every command but closing asks for its right first.
        if (c != Command::Close && allowed && !allowed(right))
            return;
        run();
    });
    m_buttons.insert(int(c), b);
    return b;
}

void CommandBar::withoutKey(Command c)
{
    // The key is unmapped only while it still runs this button, so a screen's own button bound to
    // the same key keeps it. The caption is cut before "(", turning "삭제(F6)" into "삭제"; every
    // caption in infoOf has one.
    QPushButton *b = button(c);
    if (!b)
        return;
    const CommandInfo info = infoOf(c);
    if (m_keys->boundTo(info.key) == b)
        m_keys->unbind(info.key);
    QString caption = QString::fromUtf8(info.caption);
    caption.truncate(caption.indexOf(QLatin1Char('(')));
    b->setText(caption);
}

QPushButton *CommandBar::add(const char *name, const QString &caption, int key, std::function<void()> run)
{
    QPushButton *b = Ui::button(m_owner, name, caption);
    // A key of 0 maps nothing, and the button works by click only.
    if (key)
        m_keys->bind(key, b);
    // What is still being typed is settled first (closing needs nothing).
    QObject::connect(b, &QPushButton::clicked, m_owner, [run, owner = m_owner, key] {
        // Input is settled before running, except for the Escape button, so closing never waits on
        // a field's refusal.
        if (key != Qt::Key_Escape && !Pending::settle(owner))
            return;
        run();
    });
    m_layout->addWidget(b);
    return b;
}
