#pragma once
#include "core/fieldset.h"
#include "core/services.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>

class QGridLayout;
class QLabel;
class QWidget;

// How a column of a record is edited.
struct FormField
{
    enum class Kind { Text, ReadOnly, Password, Date, DateOrToday, Mask, Combo, Check, Radio, Number, Memo };
    struct Choice
    {
        QString name, text, value;
    };

    Kind kind = Kind::Text;
    QString column;
    QString name;                    // the control's object name
    QString label;                   // empty: the field set's label
    QString mask;                    // masked edits ("999-999")
    QString nameColumn;              // keyed combos: the column of the shown name
    std::function<CodeList()> codes; // keyed combos
    bool typing = false;             // combos: the name may be typed (checked at Enter and at save)
    QList<Choice> choices;           // radio buttons; check box: {name, text, "Y"}
    bool kept = false;               // kept through the clearing (tag 10000)

    static FormField text(const QString &column, const QString &name) { return make(Kind::Text, column, name); }
    static FormField readOnly(const QString &column, const QString &name) { return make(Kind::ReadOnly, column, name); }
    static FormField password(const QString &column, const QString &name) { return make(Kind::Password, column, name); }
    // Empty stays empty (DateNoExit) or becomes today (DateExit).
    static FormField date(const QString &column, const QString &name) { return make(Kind::Date, column, name); }
    static FormField dateOrToday(const QString &column, const QString &name) { return make(Kind::DateOrToday, column, name); }
    static FormField masked(const QString &column, const QString &name, const QString &mask)
    {
        FormField f = make(Kind::Mask, column, name);
        f.mask = mask;
        return f;
    }
    static FormField combo(const QString &column, const QString &nameColumn, const QString &name, std::function<CodeList()> codes)
    {
        FormField f = make(Kind::Combo, column, name);
        f.nameColumn = nameColumn;
        f.codes = std::move(codes);
        return f;
    }
    // A check box stores "Y" when ticked and `off` otherwise.
    static FormField check(const QString &column, const QString &name, const QString &text, const QString &off = QStringLiteral("N"))
    {
        FormField f = make(Kind::Check, column, name);
        f.choices = {{name, text, QStringLiteral("Y")}, {QString(), QString(), off}};
        return f;
    }
    // A number shown with thousands separators; the record holds a double.
    static FormField number(const QString &column, const QString &name) { return make(Kind::Number, column, name); }
    // Lines of text (notes); Enter breaks the line, Tab moves on.
    static FormField memo(const QString &column, const QString &name) { return make(Kind::Memo, column, name); }
    static FormField radio(const QString &column, const QList<Choice> &choices)
    {
        FormField f = make(Kind::Radio, column, choices.value(0).name);
        f.choices = choices;
        return f;
    }
    FormField &labelled(const QString &l) { label = l; return *this; }
    FormField &typed() { typing = true; return *this; }
    FormField &keep() { kept = true; return *this; }

private:
    static FormField make(Kind k, const QString &column, const QString &name)
    {
        FormField f;
        f.kind = k;
        f.column = column;
        f.name = name;
        return f;
    }
};

// The fields of an edit dialog, each declared once: the control is created
// with its name and limits, placed with its label, loaded from a record and
// collected into one.
class QAbstractButton;

class Form : public QObject
{
    Q_OBJECT
public:
    Form(QWidget *owner, const FieldSet &fields, const QString &caption);
    bool eventFilter(QObject *o, QEvent *e) override;

    QWidget *add(const FormField &f);
    void add(std::initializer_list<FormField> fields);
    // Places fields in the next row of `grid` (the form's own when null): one
    // field spans the row, two make two label/control pairs. A field's
    // attached widgets stand beside its control.
    Form &row(const QStringList &columns, QGridLayout *grid = nullptr);
    void attach(const QString &column, QWidget *extra);
    // The postal-code look-up of an address: "찾기", F1 in the postcode or the
    // street, a double click on the street and Enter in an empty postcode
    // open it with no text, Enter in the street with the typed text; a pick
    // fills postcode and street and moves on to the rest of the address.
    void addressLookup(const QString &post, const QString &street, const QString &rest, QAbstractButton *find);
    void findAddress(bool withText);
    QGridLayout *grid() const { return m_grid; }

    QWidget *widgetOf(const QString &column) const { return m_widgets.value(column); }
    template <typename T>
    T *control(const QString &column) const { return qobject_cast<T *>(widgetOf(column)); }
    QLabel *labelOf(const QString &column) const { return m_labels.value(column); }
    QString labelText(const QString &column) const;

    // Fills the keyed combos from their code lists.
    void fill();
    // Sets every declared field from the record (absent columns: empty).
    void load(const Record &r);
    void setValue(const QString &column, const QString &value);
    Record collect() const;
    // Focuses the control of a column (a check's column).
    void focus(const QString &column) const;

private:
    QWidget *m_owner;
    QString m_post, m_street, m_rest; // the looked-up address's columns
    FieldSet m_fields;
    QString m_caption;
    QGridLayout *m_grid;
    QList<FormField> m_declared;
    QHash<QString, QWidget *> m_widgets;
    QHash<QString, QLabel *> m_labels;
    QHash<QString, QList<QWidget *>> m_attached;
    QHash<QGridLayout *, int> m_rows;
};
