// 누리판매망(센터용): program entry.
#include "core/appcontext.h"
#include "app/mainwindow.h"
#include "app/screenregistry.h"
#include "core/querymodel.h"
#include "core/settings.h"
#include "kit/controls.h"
#include "kit/msgbox.h"
#include "kit/showmsg.h"
#include "core/startup.h"
#include "server/roles.h"

#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

int main(int argc, char **argv)
{
    // 1. The windowing application and its title.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nurisales"));
    QApplication::setOrganizationName(QStringLiteral("Nuri"));

    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("config"), QStringLiteral("settings file"), QStringLiteral("file")});
    p.process(app);
    // 2. The settings and the data module: formats, name tables, connection,
    // company record, clock.
    const QString settingsPath = AppSettings::filePath(p.value(QStringLiteral("config")));
    Startup::Options o;
    if (const QString problem = Startup::prepare(settingsPath, QCoreApplication::applicationDirPath(), o); !problem.isEmpty()) {
        MsgBox::show(problem, QStringLiteral("알림"), MsgBox::Ok | MsgBox::Error);
        return 1;
    }
    // The first start creates the embedded database: the notice window
    // tells what the wait is for.
    o.creating = [](int percent) {
        FormShowMsg *notice = FormShowMsg::instance();
        if (percent == 0)
            notice->start(QStringLiteral("데모 데이터베이스를 만들고 있습니다..."));
        notice->progress(percent);
    };
    const QString failure = Startup::initDataModule(o);
    FormShowMsg::instance()->finish();
    if (!failure.isEmpty()) {
        MsgBox::show(failure, QStringLiteral("알림"), MsgBox::Ok | MsgBox::Error);
        return 1;
    }

    const AppSettings settings(settingsPath);
    const FtpSettings ftp = settings.ftp();
    // the embedded file's place, read while the program's name still names its folder
    const ConnectionSettings backups = settings.connection();
    const int backupDays = settings.value(QStringLiteral("backup/days"), QStringLiteral("7")).toInt();
    const int backupMonths = settings.value(QStringLiteral("backup/months"), QStringLiteral("12")).toInt();
    LazyQueryModel::setReaderIdleMs(qMax(0, settings.value(QStringLiteral("database/idleSeconds"), QStringLiteral("60")).toInt()) * 1000);
    // Titles are exactly the screens' captions: nothing is added to them, and
    // an empty caption stays empty (the toolkit would put the program's name
    // there). The settings' places were settled above with the name.
    QCoreApplication::setApplicationName(QString());
    Ui::installProgramLook();
    ScreenRegistry::setFtpSettings(ftp);
    ScreenRegistry::registerAllScreens();

    // 3 to 5: main window, working notice window, the edition.
    MainWindow w(ftp);
    if (backups.profile == QLatin1String("sqlite"))
        w.startDailyBackups(backups.sqlitePath, backupDays, backupMonths);
    else
        try {
            // once: a workstation should connect as the client role
            if (const QString warning = Roles::connectedAsWarning(Db::main()); !warning.isEmpty())
                w.statusPanel(6)->setText(warning);
        } catch (const DbError &) {
            // the catalogue unreadable: nothing to say
        }
    QObject::connect(&w, &MainWindow::firstLoginCancelled, &app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    FormShowMsg::instance()->hide();
    if (!o.secretsNotice.isEmpty())
        w.statusBar()->showMessage(o.secretsNotice, 30000);
    AppContext().LoginMode = QStringLiteral("1");

    // 6. The message loop; the first showing logs in. The whole screen is
    // given first as well: without a window manager to maximise it, the
    // window would open at its smallest.
    if (QScreen *s = QGuiApplication::primaryScreen())
        w.setGeometry(s->availableGeometry());
    w.showMaximized();
    return app.exec();
}
