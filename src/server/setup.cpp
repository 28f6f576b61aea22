/*
 * Opens the program's database and, on the first start, creates the embedded file before opening
 * it. openDatabase calls createSqliteDatabase only for the sqlite profile with a set path that
 * does not exist. It then checks the schema and brings an embedded database that already has
 * NURI_SCHEMA up to date. Planner statistics are refreshed only when the schema matches; otherwise
 * the connection is closed and the first five problems are thrown. The new file is built under a
 * name with the process id and renamed into place only after schema, demo data and checkpoint have
 * all succeeded.
 */
#include "setup.h"

#include "demodata.h"
#include "schema/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Setup {

// The temporary path adds the process id, so two processes creating the same file at once never
// build into one temporary. removeTmp deletes it with its -wal, -shm and -journal companions
// before the build, after any failure and after the rename.
void createSqliteDatabase(const ConnectionSettings &settings, const QDate &demoToday, const std::function<void(int)> &progress)
{
    const QFileInfo target(settings.sqlitePath);
    // A missing folder is refused before anything is written.
    if (!target.absoluteDir().exists())
        throw DbError(QStringLiteral("데이터베이스 폴더가 없습니다: %1").arg(target.absolutePath()));
    ConnectionSettings tmp = settings;
    tmp.sqlitePath = target.absoluteFilePath() + QStringLiteral(".new-%1").arg(QCoreApplication::applicationPid());
    auto removeTmp = [&] {
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(tmp.sqlitePath + QLatin1String(suffix));
    };
    removeTmp();
    // The address of the local copy gives this call a connection name of its own while it runs.
    const QString name = QStringLiteral("nuri-create-%1").arg(quintptr(&tmp));
    try {
        Connection c = Connection::open(tmp, name);
        try {
            // The start is reported before the schema is built, because the demo data loader
            // reports the rest of the progress.
            if (progress)
                progress(0);
            Schema::ensure(c);
            DemoData::load(c, demoToday, progress);
            // Fold the write-ahead log into the file before it is renamed.
            c.execRaw(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            // Leaving WAL mode makes the database a single file, so the renamed file opens without
            // any companion.
            c.execRaw(QStringLiteral("PRAGMA journal_mode = DELETE"));
        } catch (...) {
            // The connection is closed before rethrowing, so the outer handler can delete files
            // that are no longer held open.
            c.close();
            throw;
        }
        c.close();
    } catch (...) {
        removeTmp();
        throw;
    }
    // QFile::rename does not replace an existing file. If the target appeared meanwhile, the
    // rename fails, the temporary is removed and the error names the target.
    if (!QFile::rename(tmp.sqlitePath, target.absoluteFilePath())) {
        removeTmp();
        throw DbError(QStringLiteral("데이터베이스 파일을 만들 수 없습니다: %1").arg(target.absoluteFilePath()));
    }
    removeTmp();
}

Connection openDatabase(const ConnectionSettings &settings, const QString &name, const QDate &demoToday, bool createMissing,
                        const std::function<void(int)> &progress)
{
    // An empty path, or any other profile, skips creation and goes straight to Connection::open
    // with the settings as given.
    if (settings.profile == QLatin1String("sqlite") && !settings.sqlitePath.isEmpty()
        && !QFileInfo::exists(settings.sqlitePath)) {
        if (!createMissing)
            throw DbError(QStringLiteral("데이터베이스 파일이 없습니다: %1").arg(QFileInfo(settings.sqlitePath).absoluteFilePath()));
        createSqliteDatabase(settings, demoToday, progress);
    }
    Connection c = Connection::open(settings, name);
    QStringList problems = Schema::check(c);
    // The embedded database of this workstation is brought up to the
    // program's schema at once; a shared server is upgraded by its administrator.
    if (!problems.isEmpty() && c.dialect().isSQLite() && Schema::existingTables(c).contains(QStringLiteral("NURI_SCHEMA"))) {
        try {
            Schema::ensure(c);
        } catch (...) {
            // The connection is closed before rethrowing, so a failed upgrade leaves no connection
            // open under `name`.
            c.close();
            throw;
        }
        problems = Schema::check(c);
    }
    if (problems.isEmpty())
        refreshStatistics(c);
    if (!problems.isEmpty()) {
        c.close();
        // Only the first five problems are shown, joined by CRLF.
        throw DbError(QStringLiteral("데이터베이스 구조가 프로그램과 맞지 않습니다 (nuri-admin init 으로 맞출 수 있습니다).\r\n")
                      + problems.mid(0, 5).join(QStringLiteral("\r\n")));
    }
    return c;
}

void refreshStatistics(Connection &c)
{
    if (!c.dialect().isSQLite())
        return;
    // Without statistics SQLite cannot tell a center's period from its
    // whole history and may walk the wrong index.
    try {
        // The analysis limit caps the rows examined per index, which keeps ANALYZE short on a
        // large file.
        c.execRaw(QStringLiteral("PRAGMA analysis_limit = 1000"));
        c.execRaw(QStringLiteral("ANALYZE"));
    } catch (const DbError &) {
    }
}

} // namespace Setup
