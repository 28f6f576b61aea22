#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QMouseEvent;
class QPushButton;
class QWidget;

// The six rights of a user on a screen, in the order of the rights text.
enum class Right { Search = 0, New, Modify, Delete, Print, Export };
QString refusalText(Right r);

// The standard commands of a screen: button name, caption, key and right.
enum class Command { Search, New, View, Modify, Delete, Excel, Print, Close };

// Runs a command; a database, conversion or other error reaches the general
// error report (a message with the error text) and the screen keeps working.
void runGuarded(const QString &caption, const std::function<void()> &fn, const QString &prefix = {});

// The wait cursor for the life of a scope, restored however the scope ends.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Function keys of a window: a key runs its button only when that button is
// visible and enabled, and is consumed only then. The window sees the keys
// before its controls (the filter sits on the window and its descendants).
class KeyMap : public QObject
{
public:
    explicit KeyMap(QWidget *window);
    void bind(int key, QAbstractButton *button);
    void unbind(int key) { m_keys.remove(key); }
    // The button a key runs (none when the key is not mapped).
    QAbstractButton *boundTo(int key) const;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void watch(QObject *o);
    // A click on a push button of the window settles the pending input first
    // (a refusal keeps the button from being clicked).
    bool pressingButton(QObject *o, QMouseEvent *e);
    QWidget *m_window;
    QHash<int, QPointer<QAbstractButton>> m_keys;
};

// A row of buttons with their captions, keys and rights.
class CommandBar
{
public:
    CommandBar(QWidget *owner, KeyMap *keys, QHBoxLayout *layout);
    // A standard command; `run` is called after its right was granted
    // (`allowed` asks for the right and shows the refusal).
    QPushButton *add(Command c, std::function<void()> run, std::function<bool(Right)> allowed = {});
    // A screen's own button.
    QPushButton *add(const char *name, const QString &caption, int key, std::function<void()> run);
    QPushButton *button(Command c) const { return m_buttons.value(int(c)); }
    // A screen where a standard command has no key: the key is not mapped and
    // the caption does not show it.
    void withoutKey(Command c);

private:
    QWidget *m_owner;
    KeyMap *m_keys;
    QHBoxLayout *m_layout;
    QHash<int, QPushButton *> m_buttons;
};
