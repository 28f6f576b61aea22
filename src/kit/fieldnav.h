#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

// The common handlers screens attach to their fields.
namespace FieldNav {

// Down/Up move to the next/previous control in tab order (combo boxes keep
// their arrows). `onF1` runs the field's picker when given.
void NextPos(QWidget *field, std::function<void()> onF1 = {});
// The next control that takes the focus by Tab (labels never do).
void focusNext(QWidget *from);
// Enter moves on; `onEnter` replaces that (search, save, look-up) when given.
void NextReturn(QWidget *field, std::function<void()> onEnter = {});
// Leaving a date field: normalise what was typed; empty becomes today
// (DateExit) or stays empty (DateNoExit). A text that is no date is reported
// and kept.
void DateExit(QLineEdit *field, const QString &caption);
void DateNoExit(QLineEdit *field, const QString &caption);
// Leaving a month field: YYYY/MM; empty becomes this month.
void MonthExit(QLineEdit *field, const QString &caption);
// Enter in a typing combo: a text that is none of the items is refused.
// Before every command of the window (a name typed and left without Enter)
// the key follows the typed name: see matchTypedName.
void Combo_NameIn(QComboBox *combo, const QString &caption);
// A name typed in full selects its item; any other text leaves no item
// selected (no key) with the text kept, for the save's own check to refuse.
void matchTypedName(QComboBox *combo);

} // namespace FieldNav
