/*
 * A single shared notice window that long operations drive. start sets the text, resets the gauge
 * to 0, centres the window on the primary screen and shows it, progress moves the gauge, and
 * finish hides it. start and progress both pump pending events, leaving out user input, so the
 * window repaints while the caller keeps working.
 */
#include "kit/showmsg.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

FormShowMsg *FormShowMsg::instance()
{
    // Created on the first call, with no parent, and kept for the rest of the program.
    static FormShowMsg *w = new FormShowMsg;
    return w;
}

FormShowMsg::FormShowMsg(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("FormShowMsg"));
    setFixedSize(358, 77);
    setStyleSheet(QStringLiteral("FormShowMsg { background: silver; border: 1px solid black; }"));
    setAttribute(Qt::WA_StyledBackground);
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    QFont f = m_label->font();
    f.setBold(true);
    m_label->setFont(f);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_label);
    lay->addWidget(m_bar);
}

void FormShowMsg::start(const QString &message)
{
    m_label->setText(message);
    m_bar->setValue(0);
    if (QScreen *s = QApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    show();
    raise();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FormShowMsg::progress(int percent)
{
    // Out-of-range values are clamped: 130 shows 100 and -5 shows 0.
    m_bar->setValue(qBound(0, percent, 100));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FormShowMsg::finish() { hide(); }
QString FormShowMsg::message() const { return m_label->text(); }
int FormShowMsg::percent() const { return m_bar->value(); }
