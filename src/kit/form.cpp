/*
 * Builds the edit controls of a dialog's declared fields, lays them out in label/control grid
 * rows, and moves values between those controls and a Record. add() creates each control and
 * records it by column in m_widgets and in declaration order in m_declared; attach() queues extra
 * widgets that row() later places beside a control, so row() must come after add() and attach().
 * fill() loads the keyed combos, load() and setValue() show a record through each field's kind,
 * and collect() reads the same kinds back. addressLookup() wires the postcode and street controls
 * to findAddress(), which writes a picked address back through setValue().
 */
#include "kit/form.h"

#include "kit/controls.h"
#include "kit/fieldnav.h"
#include "core/services.h"
#include "kit/screen.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>

Form::Form(QWidget *owner, const FieldSet &fields, const QString &caption)
    : QObject(owner), m_owner(owner), m_fields(fields), m_caption(caption), m_grid(new QGridLayout)
{
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(4);
}

void Form::add(std::initializer_list<FormField> fields)
{
    for (const FormField &f : fields)
        add(f);
}

QWidget *Form::add(const FormField &f)
{
    QWidget *w = nullptr;
    // A width of zero or less means the field set gives no limit, so neither a max length nor a
    // width sample comes from it.
    const int width = m_fields.width(f.column);
    auto edit = [&](QLineEdit *e) {
        e->setObjectName(f.name);
        if (width > 0 && f.kind != FormField::Kind::Password)
            e->setMaxLength(width);
        FieldNav::NextPos(e);
        return e;
    };
    // Wide enough for what the field is made to hold: its mask, a date, or
    // the digits of a short column (keys, phone numbers); longer texts
    // take what their row gives them.
    auto holdDeclared = [&](QLineEdit *e) {
        QString sample;
        if (!e->inputMask().isEmpty())
            sample = QString(e->inputMask().section(QLatin1Char(';'), 0, 0).size(), QLatin1Char('9'));
        else if (f.kind == FormField::Kind::Date || f.kind == FormField::Kind::DateOrToday)
            sample = QString(10, QLatin1Char('9')); // YYYY/MM/DD
        else if (width > 0 && f.kind != FormField::Kind::Password)
            sample = QString(qMin(width, 14), QLatin1Char('9'));
        if (sample.isEmpty())
            return;
        QStyleOptionFrame o;
        o.initFrom(e);
        const int frame = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e);
        // The text's advance plus the frame on both sides plus 6 pixels of slack, so the sample
        // fits without scrolling.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(sample) + 2 * frame + 6);
    };
    switch (f.kind) {
    case FormField::Kind::Text:
        w = edit(new TEditColor(m_owner));
        break;
    case FormField::Kind::ReadOnly: {
        auto *e = static_cast<QLineEdit *>(edit(new TEditColor(m_owner)));
        e->setReadOnly(true);
        w = e;
        break;
    }
    case FormField::Kind::Password: {
        auto *e = static_cast<QLineEdit *>(edit(new TEditColor(m_owner)));
        e->setEchoMode(QLineEdit::Password);
        e->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        w = e;
        break;
    }
    case FormField::Kind::Date:
    case FormField::Kind::DateOrToday: {
        auto *e = static_cast<QLineEdit *>(edit(new TEditColor(m_owner)));
        // Dates always take 10 characters, overriding the column width that edit() applied.
        e->setMaxLength(10);
        if (f.kind == FormField::Kind::Date)
            FieldNav::DateNoExit(e, m_caption);
        else
            FieldNav::DateExit(e, m_caption);
        w = e;
        break;
    }
    case FormField::Kind::Mask: {
        auto *e = new TMaskEditQel(m_owner);
        e->setMask(f.mask);
        edit(e);
        w = e;
        break;
    }
    case FormField::Kind::Combo: {
        auto *c = new TComboBoxQel(m_owner);
        c->setObjectName(f.name);
        if (f.typing) {
            c->setEditable(true);
            // a typed name never becomes an item
            c->setInsertPolicy(QComboBox::NoInsert);
            FieldNav::Combo_NameIn(c, m_caption);
        }
        w = c;
        break;
    }
    case FormField::Kind::Number:
        w = edit(new TNumEdit(m_owner));
        break;
    case FormField::Kind::Check: {
        // The check box shows the first choice's text; check() puts the caption there.
        auto *c = new QCheckBox(f.choices.value(0).text, m_owner);
        c->setObjectName(f.name);
        w = c;
        break;
    }
    case FormField::Kind::Memo: {
        auto *m = new QPlainTextEdit(m_owner);
        m->setObjectName(f.name);
        m->setTabChangesFocus(true);
        m->setMinimumHeight(60);
        w = m;
        break;
    }
    case FormField::Kind::Radio: {
        // The field's widget is a container; its buttons are found later by each choice's name, so
        // choice names must be distinct.
        auto *box = new QWidget(m_owner);
        auto *l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        auto *group = new QButtonGroup(box);
        for (const FormField::Choice &c : f.choices) {
            auto *b = new QRadioButton(c.text, box);
            b->setObjectName(c.name);
            group->addButton(b);
            l->addWidget(b);
        }
        l->addStretch();
        w = box;
        break;
    }
    }
    // Only controls that are line edits get a minimum width from holdDeclared.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        holdDeclared(e);
    // Fields declared with keep() carry tag 10000 so they are kept through the clearing.
    if (f.kept)
        w->setProperty("tag", 10000);
    // Adding a column twice leaves two declarations but only the later widget in m_widgets.
    m_declared << f;
    m_widgets.insert(f.column, w);
    return w;
}

void Form::attach(const QString &column, QWidget *extra) { m_attached[column] << extra; }

QString Form::labelText(const QString &column) const
{
    // The first declaration of the column with its own label wins over the field set's label.
    for (const FormField &f : m_declared)
        if (f.column == column && !f.label.isEmpty())
            return f.label;
    return m_fields.label(column);
}

Form &Form::row(const QStringList &columns, QGridLayout *grid)
{
    if (!grid)
        grid = m_grid;
    // value() yields 0 for a grid not yet used, so each grid's rows count from 0 independently.
    const int r = m_rows.value(grid);
    m_rows[grid] = r + 1;
    int col = 0;
    for (const QString &column : columns) {
        auto *label = new QLabel(labelText(column), m_owner);
        label->setObjectName(QStringLiteral("L_") + column);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(70);
        m_labels.insert(column, label);
        QWidget *control = m_widgets.value(column);
        const QList<QWidget *> extras = m_attached.value(column);
        // With attached widgets the control stretches in a box while each extra keeps a fixed
        // width beside it.
        if (!extras.isEmpty()) {
            auto *box = new QWidget(m_owner);
            auto *l = new QHBoxLayout(box);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(control, 1);
            for (QWidget *x : extras) {
                x->setSizePolicy(QSizePolicy::Fixed, x->sizePolicy().verticalPolicy());
                l->addWidget(x);
            }
            control = box;
        }
        grid->addWidget(label, r, col);
        // Two columns fill grid columns 0 to 3 (labels at 0 and 2, controls at 1 and 3); a single
        // column's control spans columns 1 to 3 to match that width.
        grid->addWidget(control, r, col + 1, 1, columns.size() == 1 ? 3 : 1);
        col += 2;
    }
    return *this;
}

void Form::fill()
{
    // Only keyed combos that were given a code-list function are filled; typed-only combos keep
    // their items.
    for (const FormField &f : std::as_const(m_declared))
        if (f.kind == FormField::Kind::Combo && f.codes) {
            const CodeList l = f.codes();
            control<TComboBoxQel>(f.column)->setItems(l.items, l.keys);
        }
}

void Form::setValue(const QString &column, const QString &value)
{
    // Only the first declaration of the column is used; a column never declared is ignored.
    for (const FormField &f : std::as_const(m_declared)) {
        if (f.column != column)
            continue;
        QWidget *w = m_widgets.value(column);
        switch (f.kind) {
        case FormField::Kind::Mask:
            static_cast<TMaskEditQel *>(w)->setStoredText(value);
            break;
        case FormField::Kind::Combo:
            static_cast<TComboBoxQel *>(w)->SetItemKey(value);
            break;
        case FormField::Kind::Number: {
            bool ok = false;
            // Text that does not parse as a number, including an empty string, shows as 0.
            const double v = value.toDouble(&ok);
            static_cast<TNumEdit *>(w)->setValue(ok ? v : 0.0);
            break;
        }
        case FormField::Kind::Check:
            // Ticked only when the value equals the first choice's value ("Y" from check());
            // anything else, including empty, leaves it unticked.
            static_cast<QCheckBox *>(w)->setChecked(value == f.choices.value(0).value);
            break;
        case FormField::Kind::Memo:
            static_cast<QPlainTextEdit *>(w)->setPlainText(value);
            break;
        case FormField::Kind::Radio: {
            // the first choice for its value, the second for anything else
            const QString name = value == f.choices.value(0).value ? f.choices.value(0).name : f.choices.value(1).name;
            if (auto *b = w->findChild<QRadioButton *>(name))
                b->setChecked(true);
            break;
        }
        default:
            // Text, ReadOnly, Password, Date and DateOrToday controls are plain line edits.
            static_cast<QLineEdit *>(w)->setText(value);
        }
        return;
    }
}

void Form::load(const Record &r)
{
    // A column missing from the record becomes an empty string, which clears or resets its
    // control.
    for (const FormField &f : std::as_const(m_declared))
        setValue(f.column, r.value(f.column).toString());
}

Record Form::collect() const
{
    Record r;
    for (const FormField &f : m_declared) {
        QWidget *w = m_widgets.value(f.column);
        switch (f.kind) {
        case FormField::Kind::Mask:
            r.insert(f.column, static_cast<TMaskEditQel *>(w)->storedText());
            break;
        case FormField::Kind::Combo: {
            auto *c = static_cast<TComboBoxQel *>(w);
            // The key goes into the field's column and, when a name column is declared, the shown
            // text into that one too.
            r.insert(f.column, c->GetItemKey());
            if (!f.nameColumn.isEmpty())
                r.insert(f.nameColumn, c->currentText());
            break;
        }
        case FormField::Kind::Check:
            // Unticked stores the second choice's value, the `off` given to check() ("N" by
            // default).
            r.insert(f.column, static_cast<QCheckBox *>(w)->isChecked() ? f.choices.value(0).value : f.choices.value(1).value);
            break;
        case FormField::Kind::Number: {
            auto *n = static_cast<TNumEdit *>(w);
            n->commitText();
            r.insert(f.column, n->value());
            break;
        }
        case FormField::Kind::Memo:
            r.insert(f.column, static_cast<QPlainTextEdit *>(w)->toPlainText());
            break;
        case FormField::Kind::Radio:
            // When no button is checked, the column is left out of the record entirely.
            for (const FormField::Choice &c : f.choices)
                if (auto *b = w->findChild<QRadioButton *>(c.name); b && b->isChecked())
                    r.insert(f.column, c.value);
            break;
        default:
            r.insert(f.column, static_cast<QLineEdit *>(w)->text());
        }
    }
    return r;
}

void Form::focus(const QString &column) const
{
    QWidget *w = m_widgets.value(column);
    // A name column has no control of its own, so the combo declaring it as nameColumn takes
    // focus; the last such declaration wins.
    if (!w) {
        // a name column focuses its combo
        for (const FormField &f : m_declared)
            if (f.nameColumn == column)
                w = m_widgets.value(f.column);
    }
    if (w)
        w->setFocus();
}

void Form::addressLookup(const QString &post, const QString &street, const QString &rest, QAbstractButton *find)
{
    m_post = post;
    m_street = street;
    m_rest = rest;
    // The find button always opens the look-up without text.
    connect(find, &QAbstractButton::clicked, this, [this] { findAddress(false); });
    auto *code = control<TMaskEditQel>(post);
    // Enter in a blank postcode opens the look-up; with a postcode typed it moves on to the
    // street.
    FieldNav::NextReturn(code, [this, code] {
        if (code->isBlank())
            findAddress(false);
        else
            focus(m_street);
    });
    FieldNav::NextPos(code, [this] { findAddress(false); });
    QWidget *s = widgetOf(street);
    FieldNav::NextPos(s, [this] { findAddress(false); });
    FieldNav::NextReturn(s, [this] { findAddress(true); });
    // The filter catches double clicks on the street for the look-up.
    s->installEventFilter(this);
}

bool Form::eventFilter(QObject *o, QEvent *e)
{
    // m_street stays empty until addressLookup() runs, so a form without an address look-up never
    // reacts here.
    if (e->type() == QEvent::MouseButtonDblClick && !m_street.isEmpty() && o == widgetOf(m_street)) {
        findAddress(false);
        // Returning true consumes the double click so the street edit does not handle it as well.
        return true;
    }
    return QObject::eventFilter(o, e);
}

void Form::findAddress(bool withText)
{
    runGuarded(m_caption, [&] {
        const auto a = Lookup::findAddressRow(withText ? control<QLineEdit>(m_street)->text() : QString());
        // When nothing is picked the postcode and street keep their contents and focus stays put.
        if (!a)
            return;
        // setValue goes through each field's kind, so a masked postcode receives the code as its
        // stored text.
        setValue(m_post, a->code);
        setValue(m_street, a->address);
        focus(m_rest);
    });
}
