// Every screen of the program, by window name.
#include "admin/notices.h"
#include "screenregistry.h"
#include "settings.h"

#include <QCoreApplication>

namespace ScreenRegistry {

namespace {
FtpSettings g_ftp;
}

void setFtpSettings(const FtpSettings &ftp) { g_ftp = ftp; }

void registerAllScreens()
{
    add(QStringLiteral("FRMCDNOTEB"), [](QWidget *parent) { return new NoticeScreen(g_ftp, parent); });
}

} // namespace ScreenRegistry
