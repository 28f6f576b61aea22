#pragma once
// Copies of the embedded database file: taken while the program runs,
// checked before they are kept, put back in one transaction, and the daily
// copies kept for a week and a year.
#include <QDate>
#include <QList>
#include <QString>

namespace Backup {

// Copies the database file `database` into `file`: one consistent state,
// whatever other connections write meanwhile. The copy is written beside
// `file`, checked, and only then takes its name. Throws DbError.
void save(const QString &database, const QString &file);

// Why `file` cannot be restored (not a database, damaged, not this
// program's); empty when it can.
QString problem(const QString &file);

// Replaces the content of `database` with the copy in `file`, in one
// transaction of the database itself (connections of other programs see the
// old state or the new, never a mixture). A copy with a problem is refused
// before anything is touched; `checked`: the caller has just had
// problem() say nothing of it (the full check of a large file takes long).
// Throws DbError.
void restore(const QString &file, const QString &database, bool checked = false);

// Of the days that have a daily copy, those kept: the last `days` copies and
// the first copy of each of the last `months` months (this month included).
QList<QDate> kept(const QList<QDate> &have, const QDate &today, int days, int months);

struct Daily
{
    QString made;        // the copy made now (empty: there was one for today)
    QDate newest;        // the newest copy after the run (invalid: none)
    QStringList removed; // copies dropped by the keeping rule
};
// The day's copy into `folder` (nuri-yyyyMMdd.db), made now whether or not
// there is one; the folder is made when missing. The copy's path. Throws DbError.
QString saveDaily(const QString &database, const QString &folder, const QDate &day);

// Today's copy into `folder` (nuri-yyyyMMdd.db) unless there is one, then
// the copies the keeping rule drops are removed. Throws DbError.
Daily daily(const QString &database, const QString &folder, const QDate &today, int days = 7, int months = 12);

// The day a daily copy in `folder` was made for, by its name (invalid: none).
QList<QDate> dailyCopies(const QString &folder);
QString dailyName(const QDate &day);
// Where the daily copies of `database` go: backups/ beside it.
QString dailyFolder(const QString &database);

// What the status bar says of the daily copies (empty: nothing to say) —
// the last run failed, or the newest copy is more than two days old.
QString statusText(const QDate &newest, const QString &failure, const QDate &today);

} // namespace Backup
