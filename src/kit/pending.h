#pragma once
#include <QString>
#include <functional>

class QWidget;

// Input the user has typed but not yet left: a grid's open cell, a number or
// date being typed, a name typed into a keyed combo, a code typed into a
// look-up field. Before any command acts, the window's pending input is
// settled through one call: it is stored with everything that follows from
// it (a product looked up, a date normalised), or refused, the refusal shown
// once and the focus put back on it.
namespace Pending {

// Settles one control; false when it refused (the refusal already shown).
using Settle = std::function<bool()>;

enum class When {
    Focused, // only while the control has the focus (leaving it settles it)
    Always,  // whenever a command runs (its text can differ from what it stands for)
};

// Gives a control its settling; the control's own leaving should run the same.
void attach(QWidget *control, Settle settle, When when = When::Focused);

// Settles the pending input of `window`: the focused control first, then
// every control that always settles, in the order they were attached. False
// at the first refusal.
bool settle(QWidget *window);

// A refusal was shown while the focus left a control (a click on a button
// took it): the click that caused it must not run its command. The flag is
// taken (read and cleared) by the window's key map.
void noteRefusal();
bool takeRefusal();

} // namespace Pending
