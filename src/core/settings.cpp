#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

QString AppSettings::filePath(const QString &overridePath)
{
    if (!overridePath.isEmpty())
        return QFileInfo(overridePath).absoluteFilePath();
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return dir + QStringLiteral("/nurisales.ini");
}

bool AppSettings::ensureExists(const QString &path, const QString &programDir)
{
    if (QFileInfo::exists(path))
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // beside the program (a build, a Windows folder), else where a package
    // puts shared files (../share/nurisales, or the system's data folders)
    QStringList places{QDir(programDir).filePath(QStringLiteral("nurisales-defaults.ini")),
                       QDir(programDir).filePath(QStringLiteral("../share/nurisales/nurisales-defaults.ini"))};
    places << QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("nurisales/nurisales-defaults.ini"));
    QByteArray content = "[database]\nprofile=sqlite\n";
    for (const QString &defaults : std::as_const(places)) {
        QFile in(defaults);
        if (!defaults.isEmpty() && in.open(QIODevice::ReadOnly)) {
            content = in.readAll();
            break;
        }
    }
    // Owner-only from the first byte on.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(content);
    return true;
}

AppSettings::AppSettings(const QString &path)
    : m_path(path), m_s(new QSettings(path, QSettings::IniFormat))
{
}

QString AppSettings::problem() const
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("설정 파일을 읽을 수 없습니다: %1\r\n%2").arg(QDir::toNativeSeparators(m_path), f.errorString());
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (bytes.contains('\0') || utf8.hasError() || m_s->status() != QSettings::NoError)
        return QStringLiteral("설정 파일을 읽을 수 없습니다 (설정 파일의 내용이 아닙니다): %1").arg(QDir::toNativeSeparators(m_path));
    Q_UNUSED(text)
    const QString timeout = m_s->value(QStringLiteral("database/statementTimeout"), QStringLiteral("300")).toString().trimmed();
    bool ok = false;
    const int seconds = timeout.toInt(&ok);
    if (!ok || seconds < 0)
        return QStringLiteral("설정 [database] statementTimeout 의 값이 올바르지 않습니다 (0 이상의 초): %1\r\n%2")
            .arg(timeout, QDir::toNativeSeparators(m_path));
    return {};
}

AppSettings::~AppSettings() { delete m_s; }

QString AppSettings::defaultSqlitePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/nuri.db");
}

ConnectionSettings AppSettings::connection() const
{
    ConnectionSettings c;
    c.profile = m_s->value(QStringLiteral("database/profile"), QStringLiteral("sqlite")).toString();
    c.statementTimeoutSec = m_s->value(QStringLiteral("database/statementTimeout"), 300).toInt();
    c.sqlitePath = m_s->value(QStringLiteral("sqlite/path")).toString();
    if (c.sqlitePath.isEmpty())
        c.sqlitePath = defaultSqlitePath();
    c.host = m_s->value(QStringLiteral("postgres/host"), c.host).toString();
    c.port = m_s->value(QStringLiteral("postgres/port"), c.port).toInt();
    c.database = m_s->value(QStringLiteral("postgres/database"), c.database).toString();
    c.user = m_s->value(QStringLiteral("postgres/user"), c.user).toString();
    c.password = m_s->value(QStringLiteral("postgres/password")).toString();
    c.schema = m_s->value(QStringLiteral("postgres/schema")).toString();
    c.sslMode = m_s->value(QStringLiteral("postgres/sslmode"), c.sslMode).toString();
    c.sslRootCert = m_s->value(QStringLiteral("postgres/sslrootcert")).toString();
    return c;
}

bool AppSettings::clockSyncFromServer() const
{
    return m_s->value(QStringLiteral("clock/syncFromServer"), true).toBool();
}

QString AppSettings::value(const QString &key, const QString &fallback) const
{
    return m_s->value(key, fallback).toString();
}

FtpSettings AppSettings::ftp() const
{
    FtpSettings f;
    f.host = m_s->value(QStringLiteral("ftp/host")).toString();
    f.port = m_s->value(QStringLiteral("ftp/port"), 21).toInt();
    f.user = m_s->value(QStringLiteral("ftp/user")).toString();
    f.password = m_s->value(QStringLiteral("ftp/password")).toString();
    f.passive = m_s->value(QStringLiteral("ftp/passive"), false).toBool();
    f.connectTimeoutMs = m_s->value(QStringLiteral("ftp/connectTimeoutMs"), 15000).toInt();
    return f;
}
