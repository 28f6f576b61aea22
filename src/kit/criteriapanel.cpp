/*
 * Builds a search panel from CriteriaField declarations and reads its criteria back. Each add
 * creates the field's control, registers it in m_widgets under its key (both keys for a range),
 * wires Enter and date handling through FieldNav, and places a label/control pair in the next grid
 * cell. A screen adds its fields, calls fill to load the combos and, after clearing, fixScope to
 * set the starting values and the user's fixed scope. values gives the stored form of each field
 * for a search, and described gives the shown form for a printout.
 */
#include "kit/criteriapanel.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "kit/controls.h"
#include "kit/fieldnav.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

CriteriaField CriteriaField::text(const QString &key, const QString &label, bool searchOnEnter)
{
    CriteriaField f;
    f.kind = Kind::Text;
    f.key = key;
    f.label = label;
    f.searchOnEnter = searchOnEnter;
    return f;
}

CriteriaField CriteriaField::combo(const QString &key, const QString &label, std::function<CodeList()> codes)
{
    CriteriaField f;
    f.kind = Kind::Combo;
    f.key = key;
    f.label = label;
    f.codes = std::move(codes);
    return f;
}

CriteriaField CriteriaField::dateRange(const QString &from, const QString &to, const QString &label)
{
    CriteriaField f;
    f.kind = Kind::DateRange;
    f.key = from;
    f.key2 = to;
    f.label = label;
    return f;
}

CriteriaField CriteriaField::date(const QString &key, const QString &label)
{
    CriteriaField f;
    f.kind = Kind::Date;
    f.key = key;
    f.label = label;
    return f;
}

CriteriaField CriteriaField::check(const QString &key, const QString &label, bool ticked)
{
    CriteriaField f;
    f.kind = Kind::Check;
    f.key = key;
    f.label = label;
    f.checkedAtStart = ticked;
    return f;
}

CriteriaField CriteriaField::monthRange(const QString &from, const QString &to, const QString &label)
{
    // A month range is a date range with its kind changed; the controls it gets differ in add.
    CriteriaField f = dateRange(from, to, label);
    f.kind = Kind::MonthRange;
    return f;
}

CriteriaPanel::CriteriaPanel(const QString &caption, int columns, QWidget *parent)
    : QWidget(parent), m_caption(caption), m_columns(qMax(1, columns)), m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("P_Criteria"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(6);
}

void CriteriaPanel::add(const QList<CriteriaField> &fields)
{
    for (const CriteriaField &f : fields)
        add(f);
}

void CriteriaPanel::add(const CriteriaField &field)
{
    // Every field is recorded, hidden ones too, so values still reports them.
    m_fields << field;
    QWidget *control = nullptr;
    auto makeEdit = [this](const QString &name, QWidget *parent) {
        auto *e = new TEditColor(parent);
        e->setObjectName(name);
        m_widgets.insert(name, e);
        return e;
    };
    switch (field.kind) {
    case CriteriaField::Kind::Text: {
        TEditColor *e = makeEdit(field.key, this);
        // Only text fields join m_texts, which decides the last text field for the search button
        // hand-over.
        m_texts << e;
        FieldNav::NextPos(e);
        // Enter checks, in order: an action set with setEnterAction, then a search when the field
        // asks for one and is filled, then the hand-over from the last text field, and otherwise
        // the next field.
        FieldNav::NextReturn(e, [this, e, field] {
            if (const auto action = m_enter.value(field.key)) {
                action();
                return;
            }
            if (field.searchOnEnter && !e->text().isEmpty()) {
                emit searchRequested();
                return;
            }
            // the last text field hands over to the search button
            if (m_afterLast && !m_texts.isEmpty() && e == m_texts.last())
                m_afterLast->setFocus();
            else
                FieldNav::focusNext(e);
        });
        control = e;
        break;
    }
    case CriteriaField::Kind::Combo: {
        auto *c = new TComboBoxQel(this);
        c->setObjectName(field.key);
        // wide enough for a center's or a code's name beside stretching texts
        c->setMinimumWidth(120);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_widgets.insert(field.key, c);
        FieldNav::NextReturn(c, [this, c, key = field.key] {
            if (const auto action = m_enter.value(key))
                action();
            else
                FieldNav::focusNext(c);
        });
        control = c;
        break;
    }
    case CriteriaField::Kind::Date: {
        TEditColor *e = makeEdit(field.key, this);
        // The width fits "0000/00/00" plus 24 pixels of room.
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(u"0000/00/00"_s) + 24);
        FieldNav::DateNoExit(e, m_caption);
        FieldNav::NextPos(e);
        FieldNav::NextReturn(e, [this, e, key = field.key] {
            if (const auto action = m_enter.value(key))
                action();
            else
                FieldNav::focusNext(e);
        });
        control = e;
        break;
    }
    case CriteriaField::Kind::Check: {
        auto *b = new QCheckBox(field.label, this);
        b->setObjectName(field.key);
        m_widgets.insert(field.key, b);
        FieldNav::NextReturn(b, [this, b, key = field.key] {
            if (const auto action = m_enter.value(key))
                action();
            else
                FieldNav::focusNext(b);
        });
        control = b;
        break;
    }
    case CriteriaField::Kind::MonthRange:
    case CriteriaField::Kind::DateRange: {
        const bool month = field.kind == CriteriaField::Kind::MonthRange;
        auto *box = new QWidget(this);
        auto *l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        TEditColor *from = makeEdit(field.key, box);
        TEditColor *to = makeEdit(field.key2, box);
        l->addWidget(from);
        l->addWidget(new QLabel(QStringLiteral("~"), box));
        l->addWidget(to);
        l->addStretch();
        for (TEditColor *e : {from, to}) {
            // a date needs no more room than its ten characters
            e->setMaximumWidth(e->fontMetrics().horizontalAdvance(month ? u"0000/00"_s : u"0000/00/00"_s) + 24);
            if (month) {
                FieldNav::MonthExit(e, m_caption);
                // Seven characters fit "yyyy/MM".
                e->setMaxLength(7);
            } else if (field.todayWhenEmpty)
                FieldNav::DateExit(e, m_caption);
            else
                FieldNav::DateNoExit(e, m_caption);
            FieldNav::NextPos(e);
            // Range edits get the default Enter handling, so m_enter is not consulted for their
            // keys.
            FieldNav::NextReturn(e);
        }
        control = box;
        break;
    }
    }
    if (field.kept)
        for (const QString &k : {field.key, field.key2})
            if (QWidget *w = m_widgets.value(k))
                w->setProperty("tag", 10000);
    if (field.hidden) {
        control->hide();
        // A hidden field gets no label and takes no grid cell.
        return;
    }
    // A check box shows its own text, so its label stays empty.
    auto *label = new QLabel(field.kind == CriteriaField::Kind::Check ? QString() : field.label, this);
    label->setObjectName(QStringLiteral("L_") + field.key);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each field takes a label and a control column: with 3 columns, the fifth placed field
    // (m_cells 4) goes to row 1, label in column 2 and control in column 3.
    const int row = m_cells / m_columns, col = (m_cells % m_columns) * 2;
    m_grid->addWidget(label, row, col);
    m_grid->addWidget(control, row, col + 1);
    ++m_cells;
}

void CriteriaPanel::attach(const QString &key, QWidget *extra)
{
    QWidget *control = m_widgets.value(key);
    // An unknown key leaves the panel and extra unchanged.
    if (!control)
        return;
    auto *box = new QWidget(this);
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    // replaceWidget returns the old layout item, which the caller must delete; the control then
    // moves into the box with stretch 1 and extra follows it.
    delete m_grid->replaceWidget(control, box);
    l->addWidget(control, 1);
    extra->setParent(box);
    l->addWidget(extra);
    extra->show();
}

void CriteriaPanel::fill()
{
    for (const CriteriaField &f : std::as_const(m_fields)) {
        if (f.kind != CriteriaField::Kind::Combo || !f.codes)
            continue;
        // The code list is fetched on each call, replacing the combo's items and keys.
        const CodeList l = f.codes();
        combo(f.key)->setItems(l.items, l.keys);
    }
}

void CriteriaPanel::fixScope()
{
    const AppContextData &ctx = AppContext();
    for (const CriteriaField &f : std::as_const(m_fields))
        if (f.kind == CriteriaField::Kind::MonthRange) {
            // Both ends get the month before today as "yyyy/MM".
            const QString previous = QDate::currentDate().addMonths(-1).toString(QStringLiteral("yyyy/MM"));
            edit(f.key)->setText(previous);
            edit(f.key2)->setText(previous);
        } else if (f.kind == CriteriaField::Kind::Check) {
            if (auto *b = qobject_cast<QCheckBox *>(m_widgets.value(f.key)))
                b->setChecked(f.checkedAtStart);
        } else if (f.centerFixed && ctx.centerFixed()) {
            TComboBoxQel *c = combo(f.key);
            c->SetItemKey(ctx.UserCenter);
            c->setEnabled(false);
        } else if (f.memberFixed && ctx.memberFixed()) {
            edit(f.key)->setText(ctx.UserNo);
            edit(f.key)->setEnabled(false);
        }
}

CriteriaValues CriteriaPanel::values() const
{
    CriteriaValues v;
    for (const CriteriaField &f : m_fields) {
        switch (f.kind) {
        case CriteriaField::Kind::Text:
            v.insert(f.key, edit(f.key)->text());
            break;
        case CriteriaField::Kind::Combo:
            v.insert(f.key, combo(f.key)->GetItemKey());
            break;
        case CriteriaField::Kind::Date:
            // Dates are handed on without separators, so a "YYYY/MM" month becomes YYYYMM.
            v.insert(f.key, Helpers::StripDateSeparators(edit(f.key)->text()));
            break;
        case CriteriaField::Kind::MonthRange:
        case CriteriaField::Kind::DateRange:
            v.insert(f.key, Helpers::StripDateSeparators(edit(f.key)->text()));
            v.insert(f.key2, Helpers::StripDateSeparators(edit(f.key2)->text()));
            break;
        case CriteriaField::Kind::Check: {
            const auto *b = qobject_cast<QCheckBox *>(m_widgets.value(f.key));
            // A check box gives "Y" when ticked and an empty string otherwise.
            v.insert(f.key, b && b->isChecked() ? QStringLiteral("Y") : QString());
            break;
        }
        }
    }
    return v;
}

QStringList CriteriaPanel::described() const
{
    QStringList out;
    for (const CriteriaField &f : m_fields) {
        // Hidden fields are left out of the heading, though values still reports them.
        if (f.hidden)
            continue;
        switch (f.kind) {
        case CriteriaField::Kind::Date:
        case CriteriaField::Kind::Text:
            if (const QString t = edit(f.key)->text().trimmed(); !t.isEmpty())
                out << f.label + QLatin1Char(' ') + t;
            break;
        case CriteriaField::Kind::Combo:
            // A combo counts as set when its item has a non-empty key; an empty label leaves just
            // the item text.
            if (!combo(f.key)->GetItemKey().isEmpty())
                out << (f.label.isEmpty() ? QString() : f.label + QLatin1Char(' ')) + combo(f.key)->currentText();
            break;
        case CriteriaField::Kind::MonthRange:
        case CriteriaField::Kind::DateRange: {
            const QString from = edit(f.key)->text(), to = edit(f.key2)->text();
            // A range is listed when either end is filled; the ends are shown as typed, with their
            // separators.
            if (!from.isEmpty() || !to.isEmpty())
                out << f.label + QLatin1Char(' ') + from + QStringLiteral(" ~ ") + to;
            break;
        }
        case CriteriaField::Kind::Check:
            if (const auto *b = qobject_cast<QCheckBox *>(m_widgets.value(f.key)); b && b->isChecked())
                out << f.label;
            break;
        }
    }
    return out;
}

void CriteriaPanel::setValue(const QString &key, const QString &text)
{
    // Combo boxes are tried first and line edits next; other controls, such as check boxes, and
    // unknown keys are ignored.
    if (TComboBoxQel *c = combo(key))
        c->SetItemKey(text);
    else if (TEditColor *e = edit(key))
        e->setText(text);
}

QWidget *CriteriaPanel::widget(const QString &key) const { return m_widgets.value(key); }
TEditColor *CriteriaPanel::edit(const QString &key) const { return qobject_cast<TEditColor *>(m_widgets.value(key)); }
TComboBoxQel *CriteriaPanel::combo(const QString &key) const { return qobject_cast<TComboBoxQel *>(m_widgets.value(key)); }

QWidget *CriteriaPanel::first() const
{
    for (const CriteriaField &f : m_fields)
        if (!f.hidden)
            return m_widgets.value(f.key);
    return nullptr;
}

// A later call for the same key replaces the action; Enter reads the table when it is pressed, so
// an action can be set after add.
void CriteriaPanel::setEnterAction(const QString &key, std::function<void()> action) { m_enter.insert(key, std::move(action)); }
