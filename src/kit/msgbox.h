#pragma once
#include <QMessageBox>
#include <QString>
#include <functional>

// Every message of the program goes through MsgBox. The sink that shows it can
// be replaced, so that tests record each message and answer confirmations.
namespace MsgBox {

enum Flag : unsigned {
    Ok = 0x0,
    YesNo = 0x1,
    OkCancel = 0x2,
    Information = 0x10,
    Warning = 0x20,
    Question = 0x40,
    Error = 0x80,
    DefaultButton2 = 0x100, // the second button (No, Cancel) is the default
};

using Button = QMessageBox::StandardButton;

struct Message
{
    QString text;
    QString caption;
    unsigned flags = 0;
};

using Sink = std::function<Button(const Message &)>;

// Shows the message and returns the button pressed.
Button show(const QString &text, const QString &caption, unsigned flags = Ok | Information);

// Convenience forms used across the screens.
inline void info(const QString &text, const QString &caption) { show(text, caption, Ok | Information); }
inline void warn(const QString &text, const QString &caption) { show(text, caption, Ok | Warning); }
inline void error(const QString &text, const QString &caption) { show(text, caption, Ok | Error); }
// "확인" Yes/No question with No as the default; true on Yes.
bool confirm(const QString &text, const QString &caption = QStringLiteral("확인"));

// Replaces the sink; returns the previous one. An empty sink restores the dialog.
Sink setSink(Sink sink);

} // namespace MsgBox
