#pragma once
#include <QList>
#include <QString>

// The main window's menu, top menus and their items in order. Items that open
// a screen are named "MN_" + the screen's window name without "FRM"; the screen
// registry (TPROGRAM_CEN) is built from the visible "MN_" entries.
struct MenuEntry
{
    int level;          // 1 top menu, 2 item, 3 sub-item
    QString name;       // object name; empty for a separator
    QString caption;
    bool visible;
    int image;          // image index, -1 none
    QString screen;     // window name the item opens, empty for none

    bool isSeparator() const { return caption.isEmpty(); }
    // Registry code: "FRM" + the name without "MN_", upper case; empty when not registered.
    QString registryCode() const;
};

const QList<MenuEntry> &menuTree();

// The registry rows (code, caption, level, position) the rebuild writes: the
// visible "MN_" entries in menu order, skipping everything under an entry
// that is not registered.
struct RegistryRow
{
    QString code;
    QString name;
    int level;
    int position;
};
QList<RegistryRow> registryFromMenu(const QList<MenuEntry> &menu);
