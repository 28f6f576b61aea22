// 메뉴등록 without widgets, on both engines: the registry rebuilt from the
// menu (twice the same rows, positions without gaps, hand-made rows gone),
// a failing rebuild leaving the registry as it was, an entry renamed
// keeping its code, level and position, one deleted meanwhile refused, and
// the search bound.
#include "admin/menulogic.h"
#include "schema/schema.h"
#include "testdb.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Tests the menu-registry logic directly against the database, with no widgets. The connection c
// is opened once in initTestCase and shared by every slot, so rows written by one slot carry over
// into the next. That is why each slot first rebuilds TPROGRAM_CEN from
// registryFromMenu(menuTree()) to start from a known registry. It then checks one behaviour:
// rebuild output and repeatability, a rebuild forced to fail, a rename with its field checks, or
// the search statement. registry() is the common way the table is read back for comparison.
class TestMenuLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    // Reads the whole registry as "code|name|level|position" strings ordered by P_SN. Code and
    // name are trimmed so that blanks stored with them do not affect comparisons; a level-2 row in
    // position 5 reads like "FRMDIST01|name|2|5".
    QStringList registry()
    {
        QStringList out;
        for (const QVariantMap &r : c.rows(u"SELECT P_CODE, P_NAME, P_LEVEL, P_SN FROM TPROGRAM_CEN ORDER BY P_SN"_s))
            out << u"%1|%2|%3|%4"_s.arg(r.value(u"P_CODE"_s).toString().trimmed(), r.value(u"P_NAME"_s).toString().trimmed(),
                                        r.value(u"P_LEVEL"_s).toString(), r.value(u"P_SN"_s).toString());
        return out;
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        // The schema is ensured once, on the shared connection, before any slot touches
        // TPROGRAM_CEN.
        Schema::ensure(c);
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }

    void rebuiltFromTheMenu()
    {
        // Adds a hand-made row at position 999 that the menu does not contain; the size comparison
        // below only holds if rebuild removes it.
        c.exec(u"INSERT INTO TPROGRAM_CEN (P_CODE, P_NAME, P_LEVEL, P_SN) VALUES ('FRMHAND', '손으로', 2, 999)"_s);
        const QList<RegistryRow> rows = registryFromMenu(menuTree());
        QVERIFY(rows.size() > 20);
        QCOMPARE(MenuLogic::rebuild(c, rows), QString());
        const QStringList first = registry();
        QCOMPARE(first.size(), rows.size());
        // Positions must run 1..n in menu order with no gaps: row i must carry P_SN i + 1, so the
        // third menu row must have position 3.
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(first.at(i), u"%1|%2|%3|%4"_s.arg(rows.at(i).code, rows.at(i).name).arg(rows.at(i).level).arg(i + 1));
        // A second rebuild over a built registry must give identical rows, with no duplicates or
        // shifted positions.
        QCOMPARE(MenuLogic::rebuild(c, rows), QString());
        QCOMPARE(registry(), first);
    }

    void failedRebuildLeavesTheRegistry()
    {
        const QList<RegistryRow> rows = registryFromMenu(menuTree());
        QCOMPARE(MenuLogic::rebuild(c, rows), QString());
        const QStringList before = registry();
        QString failure;
        {
            // While in scope, the trigger makes inserts of level-2 rows into TPROGRAM_CEN fail.
            // The inner block ends it before the registry is read back, so later rebuilds run
            // normally.
            FaultTrigger fault(c, u"INSERT"_s, u"TPROGRAM_CEN"_s, u"NEW.P_LEVEL = 2"_s);
            failure = MenuLogic::rebuild(c, rows);
        }
        // On failure the message starts with a header and a blank line. The registry must then
        // equal its earlier state, so the deletions made by rebuild are undone along with the
        // failed inserts.
        QVERIFY2(failure.startsWith(u"중메뉴등록 실패\r\n\r\n"_s), qPrintable(failure));
        QCOMPARE(registry(), before);
    }

    void renamed()
    {
        QCOMPARE(MenuLogic::rebuild(c, registryFromMenu(menuTree())), QString());
        // load gives an empty Record for an absent code, which the end of this slot relies on.
        Record r = MenuLogic::load(c, u"FRMDIST01"_s);
        QVERIFY(!r.isEmpty());
        const QString level = r.value(u"P_LEVEL"_s).toString(), position = r.value(u"P_SN"_s).toString();
        r.insert(u"P_NAME"_s, u"회원 등록하기"_s);
        QVERIFY(MenuLogic::check(r).isEmpty());
        // The level and position read before the rename must come back unchanged; only the name
        // may differ.
        inTransaction(c, [&] { MenuLogic::rename(c, r); });
        const Record again = MenuLogic::load(c, u"FRMDIST01"_s);
        QCOMPARE(again.value(u"P_NAME"_s).toString(), u"회원 등록하기"_s);
        QCOMPARE(again.value(u"P_LEVEL"_s).toString(), level);
        QCOMPARE(again.value(u"P_SN"_s).toString(), position);
        // the checks
        Record bad = r;
        bad.insert(u"P_NAME"_s, QString());
        QCOMPARE(MenuLogic::check(bad).value(0).message, u"메뉴명을 입력하세요."_s);
        bad.insert(u"P_NAME"_s, QString(26, QChar(0xAC00)));
        QVERIFY(MenuLogic::check(bad).value(0).message.contains(u"메 뉴 명"_s));
        bad = r;
        bad.insert(u"P_CODE"_s, QString());
        QCOMPARE(MenuLogic::check(bad).value(0).message, u"메뉴코드를 입력하세요."_s);
        // deleted meanwhile: told, nothing written
        MenuLogic::remove(c, u"FRMDIST01"_s);
        // After remove, renaming the stale record must throw ProcedureFailed. The load that
        // follows confirms the row was not recreated.
        QVERIFY_THROWS_EXCEPTION(ProcedureFailed, inTransaction(c, [&] { MenuLogic::rename(c, r); }));
        QVERIFY(MenuLogic::load(c, u"FRMDIST01"_s).isEmpty());
    }

    void searchedAsATree()
    {
        QCOMPARE(MenuLogic::rebuild(c, registryFromMenu(menuTree())), QString());
        auto rows = [&](const QString &name) {
            // Builds the search with only edt_Name set and runs it with its bound parameters; an
            // empty name must list every registry row.
            const Statement st = MenuLogic::searchSpec().build({{u"edt_Name"_s, name}}, c.dialect(), {});
            return c.rows(st.sql, st.params);
        };
        const QList<QVariantMap> all = rows({});
        QCOMPARE(all.size(), registryFromMenu(menuTree()).size());
        QCOMPARE(all.first().value(u"P_SN"_s).toInt(), 1);
        for (const QVariantMap &r : all) {
            const int level = r.value(u"P_LEVEL"_s).toInt();
            // Each row must show its name in exactly one of P_NAME1..P_NAME3, the one matching its
            // level, which is how the list appears as a tree.
            for (int l = 1; l <= 3; ++l)
                QCOMPARE(r.value(u"P_NAME%1"_s.arg(l)).toString().isEmpty(), l != level);
        }
        // A wildcard, a single-character wildcard and a quoted condition must each match no rows.
        // They are treated as literal text, not as LIKE patterns or SQL.
        for (const QString &hostile : {u"%"_s, u"_"_s, u"' OR '1'='1"_s})
            QCOMPARE(rows(hostile).size(), 0);
        QVERIFY(rows(u"등록"_s).size() > 0);
    }
};

// Runs without a widget application, since nothing here is shown.
QTEST_GUILESS_MAIN(TestMenuLogic)
#include "tst_menulogic.moc"

