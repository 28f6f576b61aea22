#pragma once
#include <QColor>
#include <QIcon>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

// Input controls of the screens. Each adds one or two behaviours to a Qt control.

class QPushButton;

// Small helpers for building screens.
namespace Ui {
template <typename T>
T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
// A push button that never becomes the dialog's default (Enter moves on).
QPushButton *button(QWidget *parent, const char *name, const QString &text);
// The program's own icon (main window, tabs, dialogs).
QIcon programIcon();
// The program's look for the whole application: its icon, password fields
// that show "*", and dialogs kept inside the screen (keepOnScreen).
void installProgramLook();
// Makes a window no larger than the screen's free area with its frame, and
// moves it inside.
void keepOnScreen(QWidget *window);
// Qt's own texts in Korean (예, 아니요, 확인; the print and file dialogs);
// false when the translations are not installed.
bool installKorean();
} // namespace Ui

// Background colour swapped in while the control has the focus.
class ColorEnter
{
public:
    QColor colorEnter() const { return m_enter; }
    void setColorEnter(const QColor &c) { m_enter = c; }

protected:
    // Watches the control's focus and swaps the colours on entry and exit.
    void attachColorEnter(QWidget *w);

private:
    friend class ColorEnterFilter;
    void enter(QWidget *w);
    void leave(QWidget *w);

    QColor m_enter = QColor(0xFF, 0xFF, 0xE0);
    QColor m_saved;
    bool m_swapped = false;
};

class TEditColor : public QLineEdit, public ColorEnter
{
    Q_OBJECT
public:
    explicit TEditColor(QWidget *parent = nullptr) : QLineEdit(parent) { attachColorEnter(this); }
    bool nextEnter = false;
};

// Masked edit: the stored text keeps the literals and the blanks
// ("      -       " for an empty resident number).
class TMaskEditQel : public QLineEdit, public ColorEnter
{
    Q_OBJECT
public:
    explicit TMaskEditQel(QWidget *parent = nullptr) : QLineEdit(parent) { attachColorEnter(this); }
    // Sets a mask such as "999999-9999999" with blank " ".
    void setMask(const QString &mask);
    QString storedText() const { return displayText(); }
    void setStoredText(const QString &text);
    // True when nothing but literals and blanks is there.
    bool isBlank() const;
};

// Combo box with a key per item.
class TComboBoxQel : public QComboBox, public ColorEnter
{
    Q_OBJECT
public:
    explicit TComboBoxQel(QWidget *parent = nullptr) : QComboBox(parent) { attachColorEnter(this); }
    void setItems(const QStringList &items, const QStringList &keys);
    QStringList itemsKey() const { return m_keys; }
    void setItemsKey(const QStringList &keys) { m_keys = keys; }
    QString GetItemKey() const;
    int SetItemKey(const QString &key);

private:
    QStringList m_keys;
};

// Number edit: right-aligned, digits only, formatted with thousands separators.
class TNumEdit : public QLineEdit, public ColorEnter
{
    Q_OBJECT
public:
    explicit TNumEdit(QWidget *parent = nullptr);
    double value() const { return m_value; }
    void setValue(double v);
    QString displayFormat() const { return m_format; }
    void setDisplayFormat(const QString &format); // "%.0n", "%.4n"
    // Formats a number the way the edit shows it.
    static QString format(double v, const QString &displayFormat);
    // Reads the typed text into the value and rewrites the text (Enter, leaving).
    void commitText();

signals:
    void valueCommitted(double value);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    double m_value = 0;
    QString m_format = QStringLiteral("%.0n");
};

// Label with a drawn frame.
class TLabelBox : public QLabel
{
    Q_OBJECT
public:
    enum BoxType { btNone, btRaised, btLowered, btSingled };
    explicit TLabelBox(QWidget *parent = nullptr);
    BoxType boxType = btLowered;
    int borderWidth = 1;

protected:
    void paintEvent(QPaintEvent *e) override;
};

// Screen title: face, highlight and shadow copies of the text.
class TLabelEffect : public QLabel
{
    Q_OBJECT
public:
    explicit TLabelEffect(QWidget *parent = nullptr);
    QColor face = QColor(0x0F, 0x4E, 0x7B);
    QColor highlight = QColor(0x0F, 0x4E, 0x7B);
    QColor shadow = Qt::white;
    int depth = 2;

protected:
    void paintEvent(QPaintEvent *e) override;
};

namespace Helpers {
// Clears every input of the window whose tag property is not 10000: edits get
// empty text, number edits 0, combo boxes their first item.
void ClearInputs(QWidget *window);

} // namespace Helpers
