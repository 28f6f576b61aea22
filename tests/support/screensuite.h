#pragma once
#include "app/screenregistry.h"
#include "capture.h"
#include "testdb.h"

#include <QtTest>

// What a suite of screens needs: the demo database (anchored at a day) as the
// process-wide connection, every screen and look-up registered, every
// message box captured. Call TESTDB_REQUIRE() before start().
struct ScreenSuite
{
    std::unique_ptr<TestDb> db;
    MessageCapture cap;

    void start(const QDate &today = QDate::currentDate())
    {
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(today);
        ScreenRegistry::registerAllScreens();
        cap.install();
    }
    void stop()
    {
        MessageCapture::uninstall();
        Db::main().close();
        db.reset();
    }
    // A test's data: a column "screen" and a row for every registered
    // screen but those left out.
    static void screenRows(const QStringList &leftOut = {})
    {
        QTest::addColumn<QString>("screen");
        for (const QString &name : ScreenRegistry::names())
            if (!leftOut.contains(name))
                QTest::newRow(qPrintable(name)) << name;
    }
    // Before each test: no messages, the head of center 0001 logged in.
    void reset()
    {
        cap.reset();
        actAsCenterHead();
    }
};
