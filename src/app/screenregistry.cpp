/*
 * Keeps two process-wide tables built on first use. Window names map to screen factories and are
 * matched without regard to case, because every key is upper-cased; menu names map to commands and
 * are matched exactly.
 */
#include "app/screenregistry.h"

#include <QHash>

namespace ScreenRegistry {

namespace {
QHash<QString, Factory> &map()
{
    static QHash<QString, Factory> m;
    return m;
}
} // namespace

void add(const QString &windowName, Factory factory) { map().insert(windowName.toUpper(), std::move(factory)); }
bool has(const QString &windowName) { return map().contains(windowName.toUpper()); }

QWidget *create(const QString &windowName, QWidget *parent)
{
    // An unknown name yields an empty factory, so create() returns null.
    const Factory f = map().value(windowName.toUpper());
    return f ? f(parent) : nullptr;
}

QStringList names() { return map().keys(); }

namespace {
QHash<QString, MenuCommand> &commands()
{
    static QHash<QString, MenuCommand> c;
    return c;
}
} // namespace

void addMenuCommand(const QString &menuName, MenuCommand command) { commands().insert(menuName, std::move(command)); }
MenuCommand menuCommand(const QString &menuName) { return commands().value(menuName); }

} // namespace ScreenRegistry
