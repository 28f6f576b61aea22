/*
 * Sends each message to a sink that can be replaced. When no sink is set, a modal QMessageBox is
 * built from the flags; confirm is built on show.
 */
#include "kit/msgbox.h"

#include <QApplication>

namespace MsgBox {

namespace {

Button showDialog(const Message &m)
{
    QMessageBox box(QApplication::activeWindow());
    box.setText(m.text);
    box.setWindowTitle(m.caption);
    // Error wins over Warning, which wins over Question, then Information; with none of these set
    // the box has no icon.
    if (m.flags & Error)
        box.setIcon(QMessageBox::Critical);
    else if (m.flags & Warning)
        box.setIcon(QMessageBox::Warning);
    else if (m.flags & Question)
        box.setIcon(QMessageBox::Question);
    else if (m.flags & Information)
        box.setIcon(QMessageBox::Information);
    QMessageBox::StandardButton first = QMessageBox::Ok, second = QMessageBox::NoButton;
    // YesNo wins if both button flags are set; with neither, Ok stands alone.
    if (m.flags & YesNo) {
        first = QMessageBox::Yes;
        second = QMessageBox::No;
    } else if (m.flags & OkCancel) {
        second = QMessageBox::Cancel;
    }
    box.setStandardButtons(second == QMessageBox::NoButton ? QMessageBox::StandardButtons(first)
                                                           : QMessageBox::StandardButtons(first | second));
    // DefaultButton2 only counts when a second button exists.
    box.setDefaultButton((m.flags & DefaultButton2) && second != QMessageBox::NoButton ? second : first);
    return Button(box.exec());
}

Sink &sink()
{
    // Created on first use, so setSink works before any message is shown.
    static Sink s;
    return s;
}

} // namespace

Button show(const QString &text, const QString &caption, unsigned flags)
{
    const Message m{text, caption, flags};
    // A non-empty sink receives every message instead of the dialog.
    if (sink())
        return sink()(m);
    return showDialog(m);
}

bool confirm(const QString &text, const QString &caption)
{
    return show(text, caption, YesNo | Question | DefaultButton2) == QMessageBox::Yes;
}

// Returns the sink it replaced so the caller can restore it afterwards.
Sink setSink(Sink s)
{
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

} // namespace MsgBox
