#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString AppSettings::filePath(const QString &overridePath)
{
    if (!overridePath.isEmpty())
        return QFileInfo(overridePath).absoluteFilePath();
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return dir + QStringLiteral("/nurisales.ini");
}

void AppSettings::ensureExists(const QString &path, const QString &programDir)
{
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString defaults = QDir(programDir).filePath(QStringLiteral("nurisales-defaults.ini"));
    if (QFileInfo::exists(defaults)) {
        QFile::copy(defaults, path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } else {
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("database/profile"), QStringLiteral("sqlite"));
    }
}

AppSettings::AppSettings(const QString &path)
    : m_s(new QSettings(path, QSettings::IniFormat))
{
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
