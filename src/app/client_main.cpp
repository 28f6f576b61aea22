// 누리판매망(센터용): program entry.
#include "app/database.h"
#include "app/msgbox.h"
#include "app/settings.h"
#include "server/setup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QSqlQuery>
#include <QStatusBar>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nurisales"));
    QApplication::setOrganizationName(QStringLiteral("Nuri"));
    QApplication::setApplicationDisplayName(QStringLiteral("누리판매망(센터용)"));

    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("config"), QStringLiteral("settings file"), QStringLiteral("file")});
    p.process(app);

    const QString settingsPath = AppSettings::filePath(p.value(QStringLiteral("config")));
    AppSettings::ensureExists(settingsPath, QCoreApplication::applicationDirPath());
    AppSettings settings(settingsPath);

    ConnectionSettings cs = settings.connection();
    if (cs.profile == QLatin1String("sqlite") && cs.sqlitePath == AppSettings::defaultSqlitePath())
        QDir().mkpath(QFileInfo(cs.sqlitePath).absolutePath());
    try {
        Db::setMain(Setup::openDatabase(cs, QStringLiteral("Database1")));
    } catch (const DbError &e) {
        MsgBox::show(QStringLiteral("서버접속실패(전산운영자에게 연락바람).\r\n\r\n") + e.text(), QStringLiteral("알림"),
                     MsgBox::Ok | MsgBox::Error);
        return 1;
    }

    QString company = QStringLiteral("Kestra");
    {
        QSqlQuery q = Db::main().exec(QStringLiteral("SELECT MC_NAME FROM MY_COM WHERE MC_CODE = '0000'"));
        if (q.next())
            company = q.value(0).toString();
    }

    QMainWindow w;
    w.setObjectName(QStringLiteral("FRMMAIN"));
    w.setWindowTitle(QStringLiteral("누리판매망(센터용) - %1").arg(company));
    auto *label = new QLabel(QStringLiteral("%1 데이터베이스에 연결되었습니다.").arg(Db::main().dialect().name()));
    label->setAlignment(Qt::AlignCenter);
    w.setCentralWidget(label);
    w.resize(1024, 720);
    w.show();
    return app.exec();
}
