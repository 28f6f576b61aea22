/*
 * Each settling is stored as a hook object named PendingHook, a child of its control, so it is
 * deleted along with the control. settle walks from the focused widget up to the window to find
 * its hook, then runs every Always hook of the same window in attach order. The counter s_order
 * gives that order, and s_refused carries a refusal from focus-out handling to the key map.
 */
#include "kit/pending.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace Pending {

namespace {

class Hook : public QObject
{
public:
    // order comes from a counter that grows with each hook, so a control attached again moves to
    // the end of the order.
    Hook(QWidget *control, Settle settle, When when)
        : QObject(control), control(control), settle(std::move(settle)), when(when), order(++s_order)
    {
        setObjectName(QStringLiteral("PendingHook"));
    }
    QWidget *control;
    Settle settle;
    When when;
    quint64 order;
    static inline quint64 s_order = 0;
};

// Only direct children are searched, so a hook of a nested control is not taken for its parent's.
Hook *hookOf(QWidget *w) { return w->findChild<Hook *>(QStringLiteral("PendingHook"), Qt::FindDirectChildrenOnly); }

bool s_refused = false;

} // namespace

void attach(QWidget *control, Settle settle, When when)
{
    // Attaching again replaces the control's earlier hook.
    if (Hook *old = hookOf(control))
        delete old;
    new Hook(control, std::move(settle), when);
}

bool settle(QWidget *window)
{
    if (!window)
        return true;
    // Screens share the main window: only what lies inside `window` counts,
    // and never the controls of a dialog opened over it.
    QWidget *top = window->window();
    Hook *focused = nullptr;
    QWidget *f = QApplication::focusWidget();
    // Stops at window, so the hook nearest the focus inside the window is chosen.
    if (f && (f == window || window->isAncestorOf(f)))
        for (QWidget *w = f; w; w = w == window ? nullptr : w->parentWidget())
            if ((focused = hookOf(w)))
                break;
    if (focused && !focused->settle())
        return false;
    QList<Hook *> always;
    for (Hook *h : window->findChildren<Hook *>(QStringLiteral("PendingHook")))
        if (h != focused && h->when == When::Always && h->control->window() == top)
            always << h;
    std::sort(always.begin(), always.end(), [](const Hook *a, const Hook *b) { return a->order < b->order; });
    // QPointer skips hooks deleted by an earlier settle, which can happen when it removes a
    // control.
    for (const QPointer<Hook> &h : QList<QPointer<Hook>>(always.begin(), always.end()))
        if (h && !h->settle())
            return false;
    return true;
}

void noteRefusal() { s_refused = true; }

// Reads the flag and clears it, so one refusal blocks at most one command.
bool takeRefusal()
{
    const bool r = s_refused;
    s_refused = false;
    return r;
}

} // namespace Pending
