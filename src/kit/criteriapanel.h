#pragma once
#include "core/searchspec.h"
#include "core/services.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>

class QGridLayout;
class QLineEdit;
class TComboBoxQel;
class TEditColor;

// One criterion of a search panel: its key (the control's object name), its
// label and its kind.
struct CriteriaField
{
    enum class Kind { Text, Combo, DateRange, Date, Check, MonthRange };

    Kind kind = Kind::Text;
    QString key;
    QString label;
    QString key2;                        // date range: the "to" control
    std::function<CodeList()> codes;     // combo: its items and keys
    bool searchOnEnter = false;          // text: Enter in a filled field searches
    bool centerFixed = false;            // combo of centers: fixed to the user's center
    bool memberFixed = false;            // text of a member number: fixed to a member user's own
    bool hidden = false;
    bool kept = false;                   // keeps its content through the clearing (tag 10000)
    bool todayWhenEmpty = false;         // date range: an emptied date becomes today on leaving
    bool checkedAtStart = false;         // check box: ticked when the screen starts

    static CriteriaField text(const QString &key, const QString &label, bool searchOnEnter = false);
    static CriteriaField combo(const QString &key, const QString &label, std::function<CodeList()> codes);
    static CriteriaField dateRange(const QString &from, const QString &to, const QString &label);
    // One date (a command's date beside the criteria, such as 승인일자).
    static CriteriaField date(const QString &key, const QString &label);
    // A box to tick ("Y" when ticked, empty when not).
    static CriteriaField check(const QString &key, const QString &label, bool ticked = false);
    // Two months "YYYY/MM" (values YYYYMM), normalised on leaving (an emptied
    // month becomes the current one), both on the previous month at start.
    static CriteriaField monthRange(const QString &from, const QString &to, const QString &label);
    CriteriaField &searching() { searchOnEnter = true; return *this; }
    CriteriaField &userCenter() { centerFixed = true; return *this; }
    CriteriaField &userMember() { memberFixed = true; return *this; }
    CriteriaField &hide() { hidden = true; return *this; }
    CriteriaField &keep() { kept = true; return *this; }
    CriteriaField &emptyIsToday() { todayWhenEmpty = true; return *this; }
};

// The criteria of a list or a picker, built from declarations: laid out in
// label/control pairs over n columns, with Up/Down, Enter and the date
// handlers wired, and the values handed to a SearchSpec.
class CriteriaPanel : public QWidget
{
    Q_OBJECT
public:
    CriteriaPanel(const QString &caption, int columns, QWidget *parent);

    void add(const CriteriaField &field);
    void add(const QList<CriteriaField> &fields);

    // Fills the combos from their code lists and fixes the center combos of a
    // center user (after ClearInputs the screen calls fixScope()).
    void fill();
    void fixScope();

    // key -> text, combo key, or date as stored (YYYYMMDD).
    CriteriaValues values() const;
    // The criteria as the user set them, for a printout's heading: each
    // shown field that holds something ("label text"; a combo's item when
    // its key is set; a date range "label from ~ to").
    QStringList described() const;
    void setValue(const QString &key, const QString &text);

    // Places a widget (a "찾기" button) beside a field's control.
    void attach(const QString &key, QWidget *extra);
    QWidget *widget(const QString &key) const;
    TEditColor *edit(const QString &key) const;
    TComboBoxQel *combo(const QString &key) const;
    QWidget *first() const;

    // What Enter does in a field instead of moving on (e.g. focus a button).
    void setEnterAction(const QString &key, std::function<void()> action);
    // Where Enter in the last empty text field goes (the search button).
    void setAfterLast(QWidget *w) { m_afterLast = w; }

signals:
    void searchRequested();

private:
    QString m_caption;
    int m_columns;
    int m_cells = 0;
    QGridLayout *m_grid;
    QList<CriteriaField> m_fields;
    QHash<QString, QWidget *> m_widgets;
    QHash<QString, std::function<void()>> m_enter;
    QWidget *m_afterLast = nullptr;
    QList<QLineEdit *> m_texts;
};
