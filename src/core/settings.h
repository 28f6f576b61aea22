#pragma once
#include "core/database.h"
#include "core/ftp.h"

#include <QString>

class QSettings;

// The workstation's settings file (INI in the user's config folder). On first
// start it is created from the defaults shipped beside the program.
class AppSettings
{
public:
    // Path of the settings file; `overridePath` (from --config) wins when set.
    static QString filePath(const QString &overridePath = {});
    // Creates the file from the shipped defaults when it does not exist,
    // readable by its owner only (it can hold passwords). True when it was
    // created now: the program's very first start.
    static bool ensureExists(const QString &path, const QString &programDir);

    explicit AppSettings(const QString &path);
    ~AppSettings();

    // Why the file cannot be used (unreadable, not a settings text, a value
    // that is not a number), naming the file or the setting; empty when fine.
    QString problem() const;

    ConnectionSettings connection() const;
    bool clockSyncFromServer() const;
    FtpSettings ftp() const;
    QString value(const QString &key, const QString &fallback = {}) const;

    // Moves every password the file holds in the clear (database server,
    // notice server, head-office server) into the system's credential store
    // and blanks it in the file, which then only says where it went. Empty
    // when nothing is left in the clear; else why (no store on this machine:
    // the passwords stay in the file, which only its owner may read).
    QString moveSecretsToStore();
    // The name a setting's password has in the store.
    QString storeKey(const QString &setting) const;

    // Default location of the embedded database file.
    static QString defaultSqlitePath();

private:
    QString password(const QString &setting) const;
    QString m_path;
    QSettings *m_s;
};
