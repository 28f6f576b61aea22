// The daily copy of the embedded database as the client makes it (on a
// thread of its own beside the window's event loop) against SQLite's backup
// API copying the same file bare. Counters: the longest the event loop
// waited for a 1 ms timer during the copy (stall_ms) and the bare copy's
// time (bare_ms).
//
//   NURI_BENCH_SQLITE=/path/big.db bench_backup   (else /tmp/nuri-bench-2000000.db, built first)
#include "benchdb.h"
#include "server/backup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <atomic>

namespace {

QString g_database;

void BM_DailyCopy(benchmark::State &state)
{
    double stall = 0;
    for (auto _ : state) {
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/nuri-backup-XXXXXX"));
        std::atomic<bool> done = false;
        QElapsedTimer total;
        total.start();
        QThread *worker = QThread::create([&] {
            Backup::daily(g_database, folder.path(), QDate::currentDate());
            done = true;
        });
        worker->start(QThread::LowPriority);
        QElapsedTimer gap;
        gap.start();
        double longest = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, gap.nsecsElapsed() / 1e6);
            gap.restart();
        });
        tick.start();
        while (!done)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        tick.stop();
        worker->wait();
        delete worker;
        state.SetIterationTime(total.nsecsElapsed() / 1e9);
        stall = longest;
    }
    state.counters["stall_ms"] = stall;

    // the same file copied by the library alone
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/nuri-backup-XXXXXX"));
    QElapsedTimer bare;
    bare.start();
    sqlite3 *from = nullptr, *to = nullptr;
    sqlite3_open_v2(g_database.toUtf8().constData(), &from, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_open_v2(QDir(folder.path()).filePath(QStringLiteral("bare.db")).toUtf8().constData(), &to,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
    sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    sqlite3_close(to);
    sqlite3_close(from);
    state.counters["bare_ms"] = bare.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    largeSalesDatabase({}, &g_database);
    benchmark::RegisterBenchmark("backup/daily copy of the embedded database", BM_DailyCopy)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
