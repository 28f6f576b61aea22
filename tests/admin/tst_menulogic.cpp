// 메뉴등록 without widgets, on both engines: the registry rebuilt from the
// menu (twice the same rows, positions without gaps, hand-made rows gone),
// a failing rebuild leaving the registry as it was, an entry renamed
// keeping its code, level and position, one deleted meanwhile refused, and
// the search bound.
#include "admin/menulogic.h"
#include "schema/schema.h"
#include "testdb.h"

#include <QtTest>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

class TestMenuLogic : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Connection c;

    QStringList registry()
    {
        QStringList out;
        for (const QVariantMap &r : c.rows(s("SELECT P_CODE, P_NAME, P_LEVEL, P_SN FROM TPROGRAM_CEN ORDER BY P_SN")))
            out << s("%1|%2|%3|%4").arg(r.value(s("P_CODE")).toString().trimmed(), r.value(s("P_NAME")).toString().trimmed(),
                                        r.value(s("P_LEVEL")).toString(), r.value(s("P_SN")).toString());
        return out;
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        c = db->open();
        Schema::ensure(c);
    }
    void cleanupTestCase()
    {
        c.close();
        db.reset();
    }

    void rebuiltFromTheMenu()
    {
        c.exec(s("INSERT INTO TPROGRAM_CEN (P_CODE, P_NAME, P_LEVEL, P_SN) VALUES ('FRMHAND', '손으로', 2, 999)"));
        const QList<RegistryRow> rows = registryFromMenu(menuTree());
        QVERIFY(rows.size() > 20);
        QCOMPARE(MenuLogic::rebuild(c, rows), QString());
        const QStringList first = registry();
        QCOMPARE(first.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(first.at(i), s("%1|%2|%3|%4").arg(rows.at(i).code, rows.at(i).name).arg(rows.at(i).level).arg(i + 1));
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
            FaultTrigger fault(c, s("INSERT"), s("TPROGRAM_CEN"), s("NEW.P_LEVEL = 2"));
            failure = MenuLogic::rebuild(c, rows);
        }
        QVERIFY2(failure.startsWith(s("중메뉴등록 실패\r\n\r\n")), qPrintable(failure));
        QCOMPARE(registry(), before);
    }

    void renamed()
    {
        QCOMPARE(MenuLogic::rebuild(c, registryFromMenu(menuTree())), QString());
        Record r = MenuLogic::load(c, s("FRMDIST01"));
        QVERIFY(!r.isEmpty());
        const QString level = r.value(s("P_LEVEL")).toString(), position = r.value(s("P_SN")).toString();
        r.insert(s("P_NAME"), s("회원 등록하기"));
        QVERIFY(MenuLogic::check(r).isEmpty());
        inTransaction(c, [&] { MenuLogic::rename(c, r); });
        const Record again = MenuLogic::load(c, s("FRMDIST01"));
        QCOMPARE(again.value(s("P_NAME")).toString(), s("회원 등록하기"));
        QCOMPARE(again.value(s("P_LEVEL")).toString(), level);
        QCOMPARE(again.value(s("P_SN")).toString(), position);
        // the checks
        Record bad = r;
        bad.insert(s("P_NAME"), QString());
        QCOMPARE(MenuLogic::check(bad).value(0).message, s("메뉴명을 입력하세요."));
        bad.insert(s("P_NAME"), QString(26, QChar(0xAC00)));
        QVERIFY(MenuLogic::check(bad).value(0).message.contains(s("메 뉴 명")));
        bad = r;
        bad.insert(s("P_CODE"), QString());
        QCOMPARE(MenuLogic::check(bad).value(0).message, s("메뉴코드를 입력하세요."));
        // deleted meanwhile: told, nothing written
        MenuLogic::remove(c, s("FRMDIST01"));
        QVERIFY_THROWS_EXCEPTION(ProcedureFailed, inTransaction(c, [&] { MenuLogic::rename(c, r); }));
        QVERIFY(MenuLogic::load(c, s("FRMDIST01")).isEmpty());
    }

    void searchedAsATree()
    {
        QCOMPARE(MenuLogic::rebuild(c, registryFromMenu(menuTree())), QString());
        auto rows = [&](const QString &name) {
            const Statement st = MenuLogic::searchSpec().build({{s("edt_Name"), name}}, c.dialect(), {});
            return c.rows(st.sql, st.params);
        };
        const QList<QVariantMap> all = rows({});
        QCOMPARE(all.size(), registryFromMenu(menuTree()).size());
        QCOMPARE(all.first().value(s("P_SN")).toInt(), 1);
        for (const QVariantMap &r : all) {
            const int level = r.value(s("P_LEVEL")).toInt();
            for (int l = 1; l <= 3; ++l)
                QCOMPARE(r.value(s("P_NAME%1").arg(l)).toString().isEmpty(), l != level);
        }
        for (const QString &hostile : {s("%"), s("_"), s("' OR '1'='1")})
            QCOMPARE(rows(hostile).size(), 0);
        QVERIFY(rows(s("등록")).size() > 0);
    }
};

QTEST_GUILESS_MAIN(TestMenuLogic)
#include "tst_menulogic.moc"
