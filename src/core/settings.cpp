/*
 * Reads and writes the workstation's INI settings file. filePath picks its location, ensureExists
 * seeds it once from a shipped defaults file, and an AppSettings object wraps a QSettings on that
 * path to hand out typed connection and FTP settings, which problem() checks first. A password
 * comes from the file in the clear, or, when the file marks it with an "InStore" flag, from the
 * credential store under a name built from the file's absolute path. moveSecretsToStore moves
 * clear passwords into the store, rewrites the file text line by line and reopens the QSettings so
 * later reads see the rewritten file.
 */
#include "core/settings.h"
#include "core/secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
    // An existing file is never touched, so user edits survive every later start.
    if (QFileInfo::exists(path))
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // beside the program (a build, a Windows folder), else where a package
    // puts shared files (../share/nurisales, or the system's data folders)
    QStringList places{QDir(programDir).filePath(QStringLiteral("nurisales-defaults.ini")),
                       QDir(programDir).filePath(QStringLiteral("../share/nurisales/nurisales-defaults.ini"))};
    // locate returns an empty string when nothing is found, which the isEmpty check below skips.
    places << QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("nurisales/nurisales-defaults.ini"));
    // Used when no defaults file can be opened: an embedded SQLite profile.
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
    // NewOnly fails if the file appeared meanwhile, so a file created by another start is not
    // overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // Permissions are set before the first write, so the content is never readable by others.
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
    // A NUL byte or invalid UTF-8 marks a file that is not settings text; the decoded text is only
    // needed to drive the decoder's error state.
    if (bytes.contains('\0') || utf8.hasError() || m_s->status() != QSettings::NoError)
        return QStringLiteral("설정 파일을 읽을 수 없습니다 (설정 파일의 내용이 아닙니다): %1").arg(QDir::toNativeSeparators(m_path));
    Q_UNUSED(text)
    const QString timeout = m_s->value(QStringLiteral("database/statementTimeout"), QStringLiteral("300")).toString().trimmed();
    bool ok = false;
    const int seconds = timeout.toInt(&ok);
    if (!ok || seconds < 0)
        return QStringLiteral("설정 [database] statementTimeout 의 값이 올바르지 않습니다 (0 이상의 초): %1\r\n%2")
            .arg(timeout, QDir::toNativeSeparators(m_path));
    const QString pooling = m_s->value(QStringLiteral("postgres/pooling")).toString().trimmed().toLower();
    // Accepted values are empty, "none" or "transaction", compared after trimming and lowercasing.
    if (!pooling.isEmpty() && pooling != QLatin1String("none") && pooling != QLatin1String("transaction"))
        return QStringLiteral("설정 [postgres] pooling 의 값이 올바르지 않습니다 (none 또는 transaction): %1\r\n%2")
            .arg(pooling, QDir::toNativeSeparators(m_path));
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
    // problem() is expected to have run first; toInt on a bad value would quietly give 0.
    c.statementTimeoutSec = m_s->value(QStringLiteral("database/statementTimeout"), 300).toInt();
    c.sqlitePath = m_s->value(QStringLiteral("sqlite/path")).toString();
    if (c.sqlitePath.isEmpty())
        c.sqlitePath = defaultSqlitePath();
    // The ConnectionSettings initial values serve as the defaults for absent keys.
    c.host = m_s->value(QStringLiteral("postgres/host"), c.host).toString();
    c.port = m_s->value(QStringLiteral("postgres/port"), c.port).toInt();
    c.database = m_s->value(QStringLiteral("postgres/database"), c.database).toString();
    c.user = m_s->value(QStringLiteral("postgres/user"), c.user).toString();
    c.password = password(QStringLiteral("postgres/password"));
    c.schema = m_s->value(QStringLiteral("postgres/schema")).toString();
    c.sslMode = m_s->value(QStringLiteral("postgres/sslmode"), c.sslMode).toString();
    c.sslRootCert = m_s->value(QStringLiteral("postgres/sslrootcert")).toString();
    c.readHost = m_s->value(QStringLiteral("postgres/readHost")).toString().trimmed();
    c.readPort = m_s->value(QStringLiteral("postgres/readPort"), 0).toInt();
    c.readMaxLagSec = m_s->value(QStringLiteral("postgres/readMaxLag"), 10).toInt();
    // Only "transaction" turns pooling on; empty or "none" leaves it off.
    c.pooled = m_s->value(QStringLiteral("postgres/pooling")).toString().trimmed().toLower() == QLatin1String("transaction");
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
    f.password = password(QStringLiteral("ftp/password"));
    f.passive = m_s->value(QStringLiteral("ftp/passive"), false).toBool();
    f.connectTimeoutMs = m_s->value(QStringLiteral("ftp/connectTimeoutMs"), 15000).toInt();
    return f;
}

QString AppSettings::storeKey(const QString &setting) const
{
    // Prefixing the absolute path keeps the passwords of two settings files on one machine apart,
    // e.g. "<path>:postgres/password".
    return QFileInfo(m_path).absoluteFilePath() + QLatin1Char(':') + setting;
}

QString AppSettings::password(const QString &setting) const
{
    const QString clear = m_s->value(setting).toString();
    // A clear value wins; the store is asked only when the value is empty and its InStore flag is
    // true. A missing store entry gives an empty password.
    if (!clear.isEmpty() || !m_s->value(setting + QStringLiteral("InStore"), false).toBool())
        return clear;
    return Secrets::store().read(storeKey(setting)).value_or(QString());
}

namespace {

// The file's text with `setting` ("section/key") blanked and marked as kept
// in the store; comments and order as they were.
QByteArray blanked(const QByteArray &text, const QString &setting)
{
    // The section is the part before the first '/', the key all the rest.
    const QString section = setting.section(QLatin1Char('/'), 0, 0), key = setting.section(QLatin1Char('/'), 1);
    QList<QByteArray> lines = text.split('\n');
    QString current;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines.at(i)).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        // Only lines under the matching section header are examined; the section and key
        // comparisons ignore case.
        if (current.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        const int eq = int(line.indexOf(QLatin1Char('=')));
        const QString name = eq < 0 ? QString() : line.left(eq).trimmed();
        if (name.compare(key, Qt::CaseInsensitive) == 0) {
            // The trailing CR is kept so that CRLF files stay CRLF; ++i steps over the inserted
            // flag line.
            const bool cr = lines.at(i).endsWith('\r');
            lines[i] = (key + QStringLiteral("=")).toUtf8() + (cr ? "\r" : "");
            lines.insert(i + 1, (key + QStringLiteral("InStore=true")).toUtf8() + (cr ? "\r" : ""));
            ++i;
        } else if (name.compare(key + QStringLiteral("InStore"), Qt::CaseInsensitive) == 0) {
            // An older InStore line is dropped so the flag is not doubled; i-- re-examines the
            // line that moved up into its place.
            lines.removeAt(i--);
        }
    }
    return lines.join('\n');
}

} // namespace

QString AppSettings::moveSecretsToStore()
{
    bool left = false;
    for (const char *setting : {"postgres/password", "ftp/password", "mssql/password"}) {
        const QString key = QString::fromLatin1(setting);
        const QString clear = m_s->value(key).toString();
        if (clear.isEmpty())
            continue;
        // When the store write fails, this password stays in the clear and the remaining ones are
        // still tried.
        if (!Secrets::store().write(storeKey(key), clear)) {
            left = true;
            continue;
        }
        // The file is reread for each password so each blanking builds on the previous rewrite.
        QFile in(m_path);
        if (!in.open(QIODevice::ReadOnly))
            return QStringLiteral("설정 파일을 읽을 수 없습니다: %1").arg(QDir::toNativeSeparators(m_path));
        const QByteArray text = blanked(in.readAll(), key);
        in.close();
        // QSaveFile writes to a temporary file and replaces the original only on commit, so a
        // failed write leaves the old file whole.
        QSaveFile out(m_path);
        if (!out.open(QIODevice::WriteOnly))
            return QStringLiteral("설정 파일을 쓸 수 없습니다: %1").arg(QDir::toNativeSeparators(m_path));
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        out.write(text);
        if (!out.commit())
            return QStringLiteral("설정 파일을 쓸 수 없습니다: %1").arg(QDir::toNativeSeparators(m_path));
        // Reopened so the next iteration and later reads see the blanked values instead of the
        // ones loaded before.
        delete m_s;
        m_s = new QSettings(m_path, QSettings::IniFormat);
    }
    // Empty when there were no clear passwords or every one of them moved.
    if (!left)
        return {};
    // the file stays the owner's alone
    QFile(m_path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return QStringLiteral("암호를 보관할 자격 증명 저장소가 없어 설정 파일(본인만 읽을 수 있음)에 그대로 둡니다.");
}

