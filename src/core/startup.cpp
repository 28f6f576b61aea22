#include "core/startup.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/platform.h"
#include "server/setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace Startup {

QString connectionFailureText(const QString &driverMessage)
{
    return QStringLiteral("서버접속실패(전산운영자에게 연락바람).\r\n\r\n") + driverMessage;
}

void readApprovalBoxes(const Connection &c)
{
    AppContextData &ctx = AppContext();
    for (int i = 1; i <= 5; ++i) {
        ctx.ApprovalBoxTitles[i].clear();
        ctx.ApprovalBoxNames[i].clear();
    }
    QSqlQuery q = c.exec(QStringLiteral("SELECT Q_CODE, Q_KNAME, Q_ENAME FROM TETCCOD WHERE Q_GCODE = '98' AND ")
                         + c.dialect().isNumeric(QStringLiteral("Q_CODE")) + QStringLiteral(" ORDER BY Q_CODE"));
    while (q.next()) {
        const int code = q.value(0).toString().toInt();
        if (code < 1 || code > 5)
            continue;
        ctx.ApprovalBoxTitles[code] = q.value(1).toString();
        ctx.ApprovalBoxNames[code] = q.value(2).toString();
    }
}

QDateTime readCompany(const Connection &c)
{
    AppContextData &ctx = AppContext();
    ctx.CompanyName = QStringLiteral("Kestra");
    QSqlQuery q = c.exec(QStringLiteral("SELECT MC_NAME, MC_NAMEF, %1 DDD FROM MY_COM WHERE MC_CODE = '0000'").arg(c.dialect().now()));
    if (!q.next())
        return {};
    ctx.CompanyName = q.value(0).toString();
    ctx.CompanyFullName = q.value(1).toString();
    QDateTime t = q.value(2).toDateTime();
    if (!t.isValid())
        t = QDateTime::fromString(q.value(2).toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return t;
}

bool setClockFrom(const QDateTime &server)
{
    if (!server.isValid() || qAbs(server.secsTo(QDateTime::currentDateTime())) <= 1)
        return false;
    return Platform::setSystemClock(server);
}

QString prepare(const QString &settingsPath, const QString &programDir, Options &o)
{
    const bool firstStart = AppSettings::ensureExists(settingsPath, programDir);
    AppSettings settings(settingsPath);
    if (const QString problem = settings.problem(); !problem.isEmpty())
        return problem;
    // no password stays in the clear where the machine has a store for it
    o.secretsNotice = settings.moveSecretsToStore();
    o.connection = settings.connection();
    o.syncClock = settings.clockSyncFromServer();
    // The embedded demo database is made on the very first start only, at
    // its default place; a missing file later is reported, never replaced.
    o.createEmbedded = firstStart && o.connection.profile == QLatin1String("sqlite")
        && o.connection.sqlitePath == AppSettings::defaultSqlitePath();
    if (o.createEmbedded)
        QDir().mkpath(QFileInfo(o.connection.sqlitePath).absolutePath());
    return {};
}

QString initDataModule(const Options &o)
{
    AppContextData &ctx = AppContext();
    // A, B: display formats (YYYY/MM/DD, HH:NN:SS).
    ctx.DateFormat = QStringLiteral("YYYY/MM/DD");
    ctx.DateTimeFormat = QStringLiteral("YYYY/MM/DD HH:NN:SS");
    // C, D: program folder and workstation key.
    ctx.ProgramDir = QDir(o.programDir.isEmpty() ? QCoreApplication::applicationDirPath() : o.programDir).absolutePath()
        + QLatin1Char('/');
    ctx.LocalIp = Helpers::LocalIpAddress().left(16);
    // E to H: name tables.
    ctx.buildNameTables();
    // I: the connection.
    try {
        Db::setMain(Setup::openDatabase(o.connection, o.connectionName, QDate::currentDate(), o.createEmbedded, o.creating));
    } catch (const DbError &e) {
        // The embedded database is a local file: its name and the reason.
        if (o.connection.profile == QLatin1String("sqlite"))
            return QStringLiteral("데이터베이스 파일을 열 수 없습니다.\r\n%1\r\n\r\n%2")
                .arg(QDir::toNativeSeparators(QFileInfo(o.connection.sqlitePath).absoluteFilePath()), e.text());
        return connectionFailureText(e.text());
    }
    // J to M: sign-off boxes, company record, server clock.
    readApprovalBoxes(Db::main());
    const QDateTime server = readCompany(Db::main());
    if (o.syncClock)
        setClockFrom(server);
    return {};
}

} // namespace Startup
