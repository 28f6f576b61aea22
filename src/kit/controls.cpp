/*
 * Provides the screens' input controls, each a Qt control with one or two added behaviours, plus
 * application-wide setup: icon, password character, a dialog placement filter and Qt's Korean
 * translation. ColorEnter is mixed into the edits and combo box; its filter object follows focus
 * and swaps the Base colour. TNumEdit keeps a double value next to its text and rewrites the text
 * from the value on Enter, focus loss or a pending command. installProgramLook installs the style,
 * the dialog filter and the translator once, however often it is called.
 */
#include "kit/controls.h"

#include "kit/pending.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QScreen>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>

QPushButton *Ui::button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = named(new QPushButton(text, parent), name);
    // Without this, Enter in a dialog could press the button instead of moving to the next field.
    b->setAutoDefault(false);
    return b;
}

class ColorEnterFilter : public QObject
{
public:
    // The filter is a child of the watched widget, so it is destroyed with it.
    ColorEnterFilter(ColorEnter *owner, QWidget *w) : QObject(w), m_owner(owner) { w->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn)
            m_owner->enter(static_cast<QWidget *>(o));
        else if (e->type() == QEvent::FocusOut)
            m_owner->leave(static_cast<QWidget *>(o));
        // Returning false lets the widget still handle its own focus events.
        return false;
    }

private:
    ColorEnter *m_owner;
};

void ColorEnter::attachColorEnter(QWidget *w)
{
    new ColorEnterFilter(this, w);
}

void ColorEnter::enter(QWidget *w)
{
    // m_swapped keeps a second FocusIn from saving the already swapped colour as the one to
    // restore.
    if (m_swapped)
        return;
    QPalette p = w->palette();
    m_saved = p.color(QPalette::Base);
    p.setColor(QPalette::Base, m_enter);
    w->setPalette(p);
    m_swapped = true;
}

void ColorEnter::leave(QWidget *w)
{
    if (!m_swapped)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, m_saved);
    w->setPalette(p);
    m_swapped = false;
}


void TMaskEditQel::setMask(const QString &mask)
{
    // The "; " suffix makes a space the blank character, so an empty field shows spaces between
    // the literals.
    setInputMask(mask + QStringLiteral("; "));
}

void TMaskEditQel::setStoredText(const QString &text)
{
    setText(text);
}

bool TMaskEditQel::isBlank() const
{
    // Blank means no ASCII letter or digit in the shown text; literals such as '-' and space
    // blanks do not count.
    static const QRegularExpression content(QStringLiteral("[0-9A-Za-z]"));
    return !displayText().contains(content);
}


void TComboBoxQel::setItems(const QStringList &items, const QStringList &keys)
{
    clear();
    addItems(items);
    m_keys = keys;
}

QString TComboBoxQel::GetItemKey() const
{
    const int i = currentIndex();
    // An index past the key list (more items than keys) or no selection gives an empty key.
    return i >= 0 && i < m_keys.size() ? m_keys.at(i) : QString();
}

int TComboBoxQel::SetItemKey(const QString &key)
{
    const int i = int(m_keys.indexOf(key));
    // A missing key gives -1 from indexOf, and a key whose index has no item also becomes -1, so
    // the selection is cleared; the returned index tells the caller which happened.
    setCurrentIndex(i < count() ? i : -1);
    return currentIndex();
}


TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resize(121, 25);
    setText(QStringLiteral("0"));
    // ClearInputs resets any line edit with this property to "0".
    setProperty("numeric", true);
    attachColorEnter(this);
    // a command while the number is typed reads it as leaving would
    Pending::attach(this, [this] {
        // Returning true after committing lets the pending command go ahead with the committed
        // value.
        commitText();
        return true;
    });
}

QString TNumEdit::format(double v, const QString &displayFormat)
{
    static const QRegularExpression re(QStringLiteral("%\\.(\\d+)n"));
    const auto m = re.match(displayFormat);
    // The decimals come from "%.Nn"; with no match the text is the bare number with no decimals.
    const int decimals = m.hasMatch() ? m.captured(1).toInt() : 0;
    // The English locale adds group separators: 1234.5 with "%.2n" gives "1,234.50", which is put
    // in place of the "%.2n" part of the format.
    const QString number = QLocale(QLocale::English).toString(v, 'f', decimals);
    return m.hasMatch() ? QString(displayFormat).replace(m.capturedStart(), m.capturedLength(), number) : number;
}

void TNumEdit::setValue(double v)
{
    // The early return skips rewriting the text when nothing changed, but still fills an emptied
    // field.
    if (v == m_value && !text().isEmpty())
        return;
    m_value = v;
    setText(format(v, m_format));
    // Moves the cursor to the end of the new text without selecting it.
    end(false);
}

void TNumEdit::setDisplayFormat(const QString &f)
{
    m_format = f;
    setText(format(m_value, m_format));
}

void TNumEdit::commitText()
{
    QString digits;
    // Group separators and other characters are dropped: "-1,234.5" keeps "1234.5".
    for (QChar c : text())
        if (c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            digits += c;
    double v = 0;
    bool ok = true;
    // An empty digit string reads as 0.
    if (!digits.isEmpty())
        v = digits.toDouble(&ok);
    if (!ok) {
        // Text such as "1.2.3" does not parse; the old value is kept and rewritten.
        QApplication::beep();
        v = m_value;
    } else if (text().contains(QLatin1Char('-'))) {
        // A '-' anywhere in the text makes the value negative, so "-1,234.5" becomes -1234.5.
        v = -v;
    }
    m_value = v;
    setText(format(v, m_format));
    emit valueCommitted(v);
}

void TNumEdit::keyPressEvent(QKeyEvent *e)
{
    const QString t = e->text();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        commitText();
        // Ignoring the event passes Enter on to the parent after the commit.
        e->ignore(); // the screen moves on
        return;
    }
    if (!t.isEmpty() && t.at(0).isPrint()) {
        const QChar c = t.at(0);
        // Only ASCII digits, '-' and '.' get through among printable keys; control keys such as
        // Backspace and arrows always reach QLineEdit.
        if (!(c.isDigit() && c.unicode() < 0x80) && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return; // discarded
    }
    QLineEdit::keyPressEvent(e);
}

void TNumEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // Deferred through the event loop so the selection is made after the focus handling in
    // progress has finished.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void TNumEdit::focusOutEvent(QFocusEvent *e)
{
    commitText();
    QLineEdit::focusOutEvent(e);
}

TLabelBox::TLabelBox(QWidget *parent) : QLabel(parent)
{
    resize(65, 20);
    setAlignment(Qt::AlignCenter);
}

void TLabelBox::paintEvent(QPaintEvent *e)
{
    QLabel::paintEvent(e);
    if (boxType == btNone || borderWidth <= 0)
        return;
    QPainter p(this);
    // The right and bottom edges are pulled in by one pixel so the lines drawn on them stay inside
    // the widget.
    QRect r = rect().adjusted(0, 0, -1, -1);
    if (boxType == btSingled) {
        QPen pen(Qt::black, borderWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        // A wide pen is centred on the rectangle, so it is inset by half the width: width 3 gives
        // adjusted(1, 1, -2, -2).
        p.drawRect(rect().adjusted(borderWidth / 2, borderWidth / 2, -(borderWidth + 1) / 2, -(borderWidth + 1) / 2));
        return;
    }
    const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
    const QColor topLeft = boxType == btRaised ? light : dark, bottomRight = boxType == btRaised ? dark : light;
    // Each pass draws one ring and shrinks the rectangle by a pixel, so borderWidth rings are
    // nested inward.
    for (int i = 0; i < borderWidth; ++i, r.adjust(1, 1, -1, -1)) {
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
}

TLabelEffect::TLabelEffect(QWidget *parent) : QLabel(parent)
{
    QFont f = font();
    f.setPixelSize(24);
    f.setBold(true);
    setFont(f);
}

void TLabelEffect::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    const QRect r = contentsRect();
    const int flags = int(alignment());
    p.setPen(shadow);
    // The order matters: shadow (offset down-right by depth), then highlight (up-left by one
    // pixel), then face on top, each drawn over the last.
    p.drawText(r.translated(depth, depth), flags, text());
    p.setPen(highlight);
    p.drawText(r.translated(-1, -1), flags, text());
    p.setPen(face);
    p.drawText(r, flags, text());
}

QIcon Ui::programIcon()
{
    // A blue rounded square with the first letter of the program's name.
    QIcon icon;
    // Several sizes are drawn so that QIcon can pick the closest one for each use.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x0F, 0x4E, 0x7B));
        p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
        p.setBrush(QColor(0x4E, 0xB1, 0xDA));
        p.drawRoundedRect(QRectF(size * 0.14, size * 0.76, size * 0.72, size * 0.12), size * 0.05, size * 0.05);
        QFont f(QStringLiteral("NanumGothic"));
        f.setBold(true);
        // The 8-pixel floor keeps the glyph readable: at 16 pixels, 16 * 0.54 gives 8.
        f.setPixelSize(qMax(8, int(size * 0.54)));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, size * 0.02, size, size * 0.72), Qt::AlignCenter, QStringLiteral("누"));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

namespace {
class ProgramStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *ret) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// A dialog opens inside the screen's free area (a taskbar aside), frame and
// all: larger than that it is made smaller, and moved in when it stands out.
class OnScreen : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType())
            if (auto *d = qobject_cast<QDialog *>(o); d && d->isWindow()) {
                Ui::keepOnScreen(d);
                // again once the window manager gave it its frame
                QTimer::singleShot(0, d, [d] { Ui::keepOnScreen(d); });
            }
        return false;
    }
};
} // namespace

void Ui::keepOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    // the frame is known once the window manager drew it; a title bar before
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    // Before the window manager has framed the window, frame and geometry are equal, and a fixed
    // guess of 4 pixels with a 30-pixel title bar is used.
    const QMargins edge = frame != inner ? QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                                                    frame.bottom() - inner.bottom())
                                         : QMargins(4, 30, 4, 4);
    const QSize room(free.width() - edge.left() - edge.right(), free.height() - edge.top() - edge.bottom());
    const QSize size = window->size().boundedTo(room);
    if (size != window->size())
        window->resize(size.expandedTo(window->minimumSize()));
    // pos() and move() place the frame
    const QSize outer = window->size().grownBy(edge);
    QPoint at = window->pos();
    // qMax keeps the upper bound from dropping below the lower one when the frame is wider than
    // the free area; then the window sits at the left edge. For a 1920-wide area from 0 and an
    // 808-wide frame, x stays within 0..1112.
    at.setX(qBound(free.left(), at.x(), qMax(free.left(), free.right() - outer.width() + 1)));
    at.setY(qBound(free.top(), at.y(), qMax(free.top(), free.bottom() - outer.height() + 1)));
    if (at != window->pos())
        window->move(at);
}

void Ui::installProgramLook()
{
    static OnScreen *onScreen = nullptr;
    // The static pointer makes the filter install only once.
    if (!onScreen) {
        onScreen = new OnScreen(qApp);
        qApp->installEventFilter(onScreen);
    }
    // The check keeps repeated calls from wrapping the program style in itself again.
    if (!dynamic_cast<ProgramStyle *>(QApplication::style()))
        QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
    QApplication::setWindowIcon(programIcon());
    installKorean();
}

bool Ui::installKorean()
{
    // Qt's own texts (message box buttons, print and file dialogs) in Korean
    static QTranslator *qt = nullptr;
    // A loaded translator is kept and later calls return at once.
    if (qt)
        return true;
    auto *t = new QTranslator(qApp);
    if (!t->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        // On failure nothing is kept, so a later call tries loading again.
        return false;
    }
    QCoreApplication::installTranslator(t);
    qt = t;
    return true;
}

namespace Helpers {

void ClearInputs(QWidget *window)
{
    if (!window)
        return;
    // Controls whose "tag" property is 10000 keep their content.
    const auto kept = [](QObject *o) { return o->property("tag").toInt() == 10000; };
    for (QLineEdit *e : window->findChildren<QLineEdit *>()) {
        // the line edit inside a combo box or spin box belongs to that control
        if (kept(e) || qobject_cast<QComboBox *>(e->parentWidget()) || qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            continue;
        if (auto *n = qobject_cast<TNumEdit *>(e)) {
            // the value and the text both
            n->setValue(0);
            // setValue(0) returns early when the value is already 0 and the text is not empty, so
            // the text is set here too.
            n->setText(QStringLiteral("0"));
        } else if (e->property("numeric").toBool())
            e->setText(QStringLiteral("0"));
        else
            e->clear();
    }
    for (QComboBox *c : window->findChildren<QComboBox *>())
        if (!kept(c) && c->count() > 0)
            c->setCurrentIndex(0);
}

} // namespace Helpers
