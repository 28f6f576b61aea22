/*
 * Attaches keyboard and focus behaviour to form fields through small event filters owned by those
 * fields: arrow and Enter navigation along the tab chain, date and month normalisation on leaving
 * a field, and name matching in typing combo boxes. The date and combo handlers also register a
 * check with Pending, so a command started from the field first sees the normalised or matched
 * value.
 */
#include "kit/fieldnav.h"

#include "core/helpers.h"
#include "kit/msgbox.h"
#include "kit/pending.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <functional>

namespace FieldNav {

namespace {

// Parented to the watched widget, so it is destroyed with it; the function's return value decides
// whether the event is consumed.
class Filter : public QObject
{
public:
    using Fn = std::function<bool(QWidget *, QEvent *)>;
    Filter(QWidget *w, Fn fn) : QObject(w), m_fn(std::move(fn)) { w->installEventFilter(this); }
    // The cast holds because this filter is installed only on the widget given to its constructor.
    bool eventFilter(QObject *o, QEvent *e) override { return m_fn(static_cast<QWidget *>(o), e); }

private:
    Fn m_fn;
};

bool isEnter(QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<QKeyEvent *>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// Focus the next (or previous) control that takes the focus by Tab.
void moveFocus(QWidget *from, bool forward)
{
    QWidget *target = forward ? from->nextInFocusChain() : from->previousInFocusChain();
    // Skips controls that refuse Tab focus, are hidden or disabled, or hand their focus to a
    // proxy; reaching `from` again ends the walk, so a chain with no other candidate cannot loop
    // forever and `from` itself is focused again.
    while (target && target != from
           && (!(target->focusPolicy() & Qt::TabFocus) || !target->isVisible() || !target->isEnabled()
               || target->focusProxy()))
        target = forward ? target->nextInFocusChain() : target->previousInFocusChain();
    if (target)
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// Normalises a date or month field as leaving it does; false (reported, the
// text kept) when the text is no date.
bool normalize(QLineEdit *field, const QString &caption, bool month, bool emptyIsToday)
{
    const QString typed = field->text().trimmed();
    if (typed.isEmpty()) {
        if (emptyIsToday)
            field->setText(month ? Helpers::TodayText().left(7) : Helpers::TodayText());
        return true;
    }
    try {
        field->setText(month ? Helpers::NormalizeMonth(typed) : Helpers::NormalizeDate(typed));
    } catch (const ConversionError &err) {
        MsgBox::error(err.message(), caption); // the field keeps what was typed
        return false;
    }
    return true;
}

void normalizeOnLeave(QLineEdit *field, const QString &caption, bool month, bool emptyIsToday)
{
    new Filter(field, [=](QWidget *, QEvent *e) {
        if (e->type() == QEvent::FocusOut)
            normalize(field, caption, month, emptyIsToday);
        // Returning false lets the focus-out reach the field as usual.
        return false;
    });
    // A command run from the field sees what leaving it would leave there.
    Pending::attach(field, [=] {
        // A text that is no date holds the command back and puts the focus back in the field.
        if (normalize(field, caption, month, emptyIsToday))
            return true;
        field->setFocus();
        return false;
    });
}

} // namespace

void focusNext(QWidget *from) { moveFocus(from, true); }

void NextPos(QWidget *field, std::function<void()> onF1)
{
    new Filter(field, [=](QWidget *w, QEvent *e) {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_F1 && onF1) {
            onF1();
            return true;
        }
        // Combo boxes and list views keep Up and Down for moving through their own items.
        if ((k == Qt::Key_Down || k == Qt::Key_Up) && !qobject_cast<QComboBox *>(w) && !qobject_cast<QListView *>(w)) {
            moveFocus(w, k == Qt::Key_Down);
            return true;
        }
        return false;
    });
}

void NextReturn(QWidget *field, std::function<void()> onEnter)
{
    new Filter(field, [=](QWidget *w, QEvent *e) {
        if (!isEnter(e))
            return false;
        if (onEnter)
            onEnter();
        else
            moveFocus(w, true);
        // Enter is always consumed, so it never reaches the field itself or a default button.
        return true;
    });
}

void DateExit(QLineEdit *field, const QString &caption) { normalizeOnLeave(field, caption, false, true); }
void DateNoExit(QLineEdit *field, const QString &caption) { normalizeOnLeave(field, caption, false, false); }
void MonthExit(QLineEdit *field, const QString &caption) { normalizeOnLeave(field, caption, true, true); }

void matchTypedName(QComboBox *combo)
{
    if (!combo->isEditable())
        return;
    const QString t = combo->currentText();
    // Nothing to do when the shown text already is the current item's text.
    if (combo->currentIndex() >= 0 && t == combo->itemText(combo->currentIndex()))
        return;
    // the item of that very name, or none at all (the typed text stays, and
    // the dialog's own check names the field)
    const int i = t.isEmpty() ? -1 : combo->findText(t, Qt::MatchExactly);
    combo->setCurrentIndex(i);
    if (i < 0)
        combo->setEditText(t);
}

void Combo_NameIn(QComboBox *combo, const QString &caption)
{
    // In an editable combo the keys go to its line edit, so the filter must sit there.
    QWidget *target = combo->isEditable() && combo->lineEdit() ? static_cast<QWidget *>(combo->lineEdit()) : combo;
    new Filter(target, [=](QWidget *, QEvent *e) {
        if (!isEnter(e))
            return false;
        const QString t = combo->currentText();
        // An empty text passes Enter and ends with no item selected.
        if (!t.isEmpty() && combo->findText(t, Qt::MatchExactly) < 0) {
            MsgBox::info(QStringLiteral("이름을 정확히 입력하세요."), caption);
            return true;
        }
        matchTypedName(combo);
        moveFocus(combo, true);
        return true;
    });
    // The typed name decides the key before any command, Enter or not.
    Pending::attach(combo, [=] {
        // The check always returns true: it adjusts the selection but never holds a command back.
        matchTypedName(combo);
        return true;
    }, Pending::When::Always);
}

} // namespace FieldNav
