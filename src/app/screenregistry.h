#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
struct FtpSettings;

// Window name -> factory of the screen. Each subsystem registers its screens
// in registerAllScreens(); a menu item whose screen is not registered is disabled.
namespace ScreenRegistry {

using Factory = std::function<QWidget *(QWidget *parent)>;

void add(const QString &windowName, Factory factory);
bool has(const QString &windowName);
QWidget *create(const QString &windowName, QWidget *parent);
QStringList names();

// Menu items that run a command instead of opening a screen ("센터정보").
using MenuCommand = std::function<void(QWidget *mainWindow)>;
void addMenuCommand(const QString &menuName, MenuCommand command);
MenuCommand menuCommand(const QString &menuName);

// The attachment server the notice screen downloads from.
void setFtpSettings(const FtpSettings &ftp);

// Registers every screen of the program (idempotent).
void registerAllScreens();

} // namespace ScreenRegistry
