/*
 * Copies the embedded SQLite database whole through the library's online backup, checks the
 * copies, and keeps a folder of daily copies trimmed by a retention rule. Handle owns one raw
 * connection, and copy moves every page from one Handle to another in a single step. save writes a
 * ".part" file, checks it and only then renames it into place. problem vets a file before restore
 * overwrites the live database with it. daily makes today's copy when none exists, then deletes
 * the copies kept() does not select.
 */
#include "server/backup.h"

#include "core/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Backup {

namespace {

// A connection of the library's own, closed when it goes.
class Handle
{
public:
    Handle(const QString &path, int flags)
    {
        // On failure the library may still return a handle carrying the message. The message is
        // read, then the handle is closed and cleared before throwing; a null handle means no
        // handle could be allocated.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
            const QString why = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : u"out of memory"_s;
            sqlite3_close(m_db);
            m_db = nullptr;
            throw DbError(u"%1: %2"_s.arg(QDir::toNativeSeparators(path), why));
        }
        // Waits up to 10 s for a lock held by another connection before a call fails as busy.
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~Handle() { sqlite3_close(m_db); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    sqlite3 *db() const { return m_db; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    // The first column of each row of a statement of the program's own.
    QStringList column(const char *sql) const
    {
        QStringList out;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw DbError(error(), QString::fromUtf8(sql));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        // The statement is finalized before rc is checked, so an error thrown mid-way leaks
        // nothing and drops the rows read so far.
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw DbError(error(), QString::fromUtf8(sql));
        return out;
    }

private:
    sqlite3 *m_db = nullptr;
};

// Copies all of `from` into `to` in one step: one read transaction on the
// source (writers of a WAL database go on), one write transaction on the
// destination.
void copy(const Handle &from, const Handle &to)
{
    sqlite3_backup *b = sqlite3_backup_init(to.db(), "main", from.db(), "main");
    if (!b)
        throw DbError(to.error());
    // -1 copies every remaining page in one call, so success is SQLITE_DONE. finish runs whatever
    // step returned, before the result is judged.
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        throw DbError(rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? u"데이터베이스를 다른 프로그램이 쓰고 있습니다."_s
                                                             : QString::fromUtf8(sqlite3_errstr(rc)));
}

// The library's check of a database: every page and record (`quick`), or
// also every index against its table (ten times longer on a large file).
QString integrity(const Handle &h, bool quick = false)
{
    const QStringList result = h.column(quick ? "PRAGMA quick_check" : "PRAGMA integrity_check");
    // A sound file yields the single row "ok". Otherwise at most the first five rows are joined
    // with "; ", so twelve reported problems show as five.
    return result == QStringList{u"ok"_s} ? QString() : result.mid(0, 5).join(u"; "_s);
}

const QRegularExpression &dailyPattern()
{
    static const QRegularExpression re(u"^nuri-(\\d{8})\\.db$"_s);
    return re;
}

} // namespace

void save(const QString &database, const QString &file)
{
    if (!QFileInfo::exists(database))
        throw DbError(u"데이터베이스 파일이 없습니다: %1"_s.arg(QDir::toNativeSeparators(database)));
    const QString part = file + u".part"_s;
    // Clears a part left by an earlier failed run, so the copy starts from no file.
    QFile::remove(part);
    try {
        {
            const Handle from(database, SQLITE_OPEN_READWRITE);
            const Handle to(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            copy(from, to);
            // a copy stands alone: no journal beside it
            to.column("PRAGMA journal_mode = DELETE");
            // pages copied as they are: what a copy can lose is a page or a record
            if (const QString why = integrity(to, true); !why.isEmpty())
                throw DbError(u"백업 파일을 확인하지 못했습니다: %1"_s.arg(why));
        }
        // QFile::rename does not replace an existing file, so the older copy is removed first. The
        // target changes only once the part has passed its check.
        QFile::remove(file);
        if (!QFile::rename(part, file))
            throw DbError(u"백업 파일을 만들 수 없습니다: %1"_s.arg(QDir::toNativeSeparators(file)));
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

QString problem(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return u"백업 파일이 없습니다: %1"_s.arg(QDir::toNativeSeparators(file));
    try {
        const Handle h(file, SQLITE_OPEN_READONLY);
        try {
            if (const QString why = integrity(h); !why.isEmpty())
                return u"백업 파일이 손상되었습니다: %1"_s.arg(why);
            if (h.column("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'NURI_SCHEMA'").isEmpty())
                return u"누리판매망의 백업 파일이 아닙니다: %1"_s.arg(QDir::toNativeSeparators(file));
        } catch (const DbError &e) {
            // The connection's last error code decides the message. A damaged or foreign file gets
            // its own text; any other error goes to the outer catch and becomes a cannot-read
            // message.
            switch (sqlite3_errcode(h.db())) {
            case SQLITE_CORRUPT:
                return u"백업 파일이 손상되었습니다: %1"_s.arg(e.text());
            case SQLITE_NOTADB:
                return u"데이터베이스 파일이 아닙니다: %1"_s.arg(QDir::toNativeSeparators(file));
            default:
                throw;
            }
        }
    } catch (const DbError &e) {
        return u"백업 파일을 읽을 수 없습니다: %1"_s.arg(e.text());
    }
    return {};
}

void restore(const QString &file, const QString &database, bool checked)
{
    // Passing checked = true skips problem(), for a file that has already passed it.
    if (const QString why = checked ? QString() : problem(file); !why.isEmpty())
        throw DbError(why);
    const Handle from(file, SQLITE_OPEN_READONLY);
    const Handle to(database, SQLITE_OPEN_READWRITE);
    copy(from, to);
    // the copy's pages came with its journal setting: the program's again
    to.column("PRAGMA journal_mode = WAL");
}

QList<QDate> kept(const QList<QDate> &have, const QDate &today, int days, int months)
{
    QList<QDate> sorted = have;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QSet<QDate> keep;
    // the newest copies
    for (int i = int(sorted.size()) - 1, n = 0; i >= 0 && n < days; --i, ++n)
        keep.insert(sorted.at(i));
    // the first copy of each recent month
    const QDate firstMonth = QDate(today.year(), today.month(), 1).addMonths(-(months - 1));
    QDate month;
    for (const QDate &d : std::as_const(sorted)) {
        const QDate m(d.year(), d.month(), 1);
        // Dates run oldest first, so the first date seen in each month from firstMonth on is kept
        // and later ones in that month are skipped.
        if (m < firstMonth || m == month)
            continue;
        month = m;
        keep.insert(d);
    }
    QList<QDate> out;
    for (const QDate &d : std::as_const(sorted))
        if (keep.contains(d))
            out << d;
    return out;
}

QString dailyFolder(const QString &database) { return QFileInfo(database).absoluteDir().filePath(u"backups"_s); }

QString statusText(const QDate &newest, const QString &failure, const QDate &today)
{
    const QString last = newest.isValid() ? u"마지막 백업 %1"_s.arg(newest.toString(u"yyyy/MM/dd"_s)) : u"백업 없음"_s;
    if (!failure.isEmpty())
        return u"백업 실패 (%1)"_s.arg(last);
    // A failure always shows. Without one, text appears only when there is no copy or the newest
    // is more than two days old; a copy three days back gives daysTo 3 > 2.
    if (!newest.isValid() || newest.daysTo(today) > 2)
        return last;
    return {};
}

QString dailyName(const QDate &day) { return u"nuri-%1.db"_s.arg(day.toString(u"yyyyMMdd"_s)); }

QList<QDate> dailyCopies(const QString &folder)
{
    QList<QDate> out;
    for (const QString &name : QDir(folder).entryList({u"nuri-*.db"_s}, QDir::Files)) {
        const QRegularExpressionMatch m = dailyPattern().match(name);
        // Names that match the glob but not the eight-digit pattern, or whose digits form no valid
        // date, are skipped.
        if (const QDate d = m.hasMatch() ? QDate::fromString(m.captured(1), u"yyyyMMdd"_s) : QDate(); d.isValid())
            out << d;
    }
    std::sort(out.begin(), out.end());
    return out;
}

QString saveDaily(const QString &database, const QString &folder, const QDate &day)
{
    if (!QDir().mkpath(folder))
        throw DbError(u"백업 폴더를 만들 수 없습니다: %1"_s.arg(QDir::toNativeSeparators(folder)));
    const QString file = QDir(folder).filePath(dailyName(day));
    save(database, file);
    return file;
}

Daily daily(const QString &database, const QString &folder, const QDate &today, int days, int months)
{
    Daily r;
    // At most one copy a day: an existing file for today is left as it is.
    if (!QFileInfo::exists(QDir(folder).filePath(dailyName(today))))
        r.made = saveDaily(database, folder, today);
    const QList<QDate> have = dailyCopies(folder);
    // today's copy always stays, whatever the settings say
    const QList<QDate> keep = kept(have, today, qMax(1, days), qMax(0, months));
    for (const QDate &d : have)
        if (!keep.contains(d) && QFile::remove(QDir(folder).filePath(dailyName(d))))
            r.removed << dailyName(d);
    const QList<QDate> left = dailyCopies(folder);
    r.newest = left.isEmpty() ? QDate() : left.last();
    return r;
}

} // namespace Backup
