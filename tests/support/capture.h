/*
 * While installed, collects every message box a test raises. Yes/no questions get `answer`, which
 * is Yes until a test changes it, and every other box gets Ok. uninstall clears the sink, and
 * reset restores Yes.
 */
#pragma once
#include "kit/msgbox.h"

#include <QStringList>

// Records every message box of a test and answers the questions.
struct MessageCapture
{
    QList<MsgBox::Message> messages;
    MsgBox::Button answer = QMessageBox::Yes;

    void install()
    {
        MsgBox::setSink([this](const MsgBox::Message &m) {
            messages << m;
            return (m.flags & MsgBox::YesNo) ? answer : QMessageBox::Ok;
        });
    }
    static void uninstall() { MsgBox::setSink({}); }
    void reset()
    {
        messages.clear();
        answer = QMessageBox::Yes;
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &m : messages)
            t << m.text;
        return t;
    }
};
