// 추천계보: the levels' group PV against MAKE_GRPAMT, a cycle in the stored
// recommenders, finding a member deep below, opening everything (and the
// limit), the keys that open and close, the center's scope and the export.
#include "core/appcontext.h"
#include "core/sheetreader.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/exporter.h"
#include "members/downline.h"
#include "members/downlinelogic.h"
#include "server/procedures.h"
#include "modal.h"
#include "exported.h"
#include "screensuite.h"

#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestDownline : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;
    const QString from = u"20000101"_s, to = QDate::currentDate().toString(u"yyyyMMdd"_s);

    Connection &c() { return Db::main(); }
    QStringList downline(const QString &no)
    {
        QStringList all;
        QSqlQuery q = c().exec(u"WITH RECURSIVE T(D_NO) AS (SELECT D_NO FROM DISTRIBU WHERE P_NO = :M"
                               u" UNION SELECT C.D_NO FROM DISTRIBU C JOIN T ON (C.P_NO = T.D_NO)) SELECT D_NO FROM T"_s,
                               {{u":M"_s, no}});
        while (q.next())
            all << q.value(0).toString();
        return all;
    }
    double pvOf(const QString &no)
    {
        return c().scalar(u"SELECT COALESCE(SUM(A.D_QTY * A.D_PV), 0) FROM SSOMT B JOIN SSODT A ON (A.D_ONO = B.O_ONO) "
                          u"WHERE B.O_USE = '1' AND B.O_DNO = :M AND B.O_JUNGDATE >= :F AND B.O_JUNGDATE <= :T"_s,
                          {{u":M"_s, no}, {u":F"_s, from}, {u":T"_s, to}})
            .toDouble();
    }
    // A member some levels below the top, with the way down to it.
    QStringList wayDown(const QString &top, int levels)
    {
        QStringList way;
        QString at = top;
        for (int i = 0; i < levels; ++i) {
            at = c().scalar(u"SELECT MIN(C.D_NO) FROM DISTRIBU C WHERE C.P_NO = :M AND EXISTS (SELECT 1 FROM DISTRIBU G WHERE G.P_NO = C.D_NO)"_s,
                            {{u":M"_s, at}})
                     .toString();
            if (at.isEmpty())
                return {};
            way << at;
        }
        return way;
    }
    void open(DownlineScreen &w, const QString &no)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.criteria()->setValue(u"edt_SDate1"_s, u"2000/01/01"_s);
        w.criteria()->edit(u"edt_DNo"_s)->setText(no);
        QTest::keyClick(w.criteria()->edit(u"edt_DNo"_s), Qt::Key_Return);
    }
    int rowOf(DownlineScreen &w, const QString &no)
    {
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            if (w.tree()->key(r) == no)
                return r;
        return -1;
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start();
    }
    void cleanupTestCase() { suite.stop(); }
    void init() { suite.reset(); }

    // Every level's group PV is MAKE_GRPAMT's for its legs; legs without
    // sales are there with 0; own PV is the member's own approved sales.
    void groupPvAsMakeGrpamt()
    {
        QStringList tops{u"10001"_s};
        tops << wayDown(u"10001"_s, 2);
        QCOMPARE(tops.size(), 3);
        QStringList above;
        for (const QString &no : tops) {
            above << no;
            const QList<DownlineLogic::Node> kids = DownlineLogic::children(c(), no, above, from, to);
            QHash<QString, QVariantMap> legs;
            for (const QVariantMap &r : Procedures::MAKE_GRPAMT(c(), QString(), from, to, no))
                legs.insert(r.value(u"P_DNO"_s).toString(), r);
            QCOMPARE(kids.size(), c().scalar(u"SELECT COUNT(*) FROM DISTRIBU WHERE P_NO = :M"_s, {{u":M"_s, no}}).toInt());
            bool someSales = false;
            for (const DownlineLogic::Node &n : kids) {
                const QVariantMap leg = legs.value(n.no);
                QCOMPARE(n.groupPv, leg.value(u"P_GRPSPV"_s).toDouble());
                QCOMPARE(n.ownPv, pvOf(n.no));
                QCOMPARE(n.children, c().scalar(u"SELECT COUNT(*) FROM DISTRIBU WHERE P_NO = :M"_s, {{u":M"_s, n.no}}).toInt());
                QVERIFY(!n.cycle);
                someSales = someSales || n.groupPv > 0;
            }
            QVERIFY(someSales);
        }
        // the top: its own sales and everyone's below it
        const auto top = DownlineLogic::top(c(), u"10001"_s, u"0001"_s, from, to);
        QVERIFY(top);
        double all = pvOf(u"10001"_s);
        for (const QString &no : downline(u"10001"_s))
            all += pvOf(no);
        QCOMPARE(top->groupPv, all);
        QCOMPARE(top->ownPv, pvOf(u"10001"_s));
        // everything at once gives each member what opening its parent gives
        bool tooMany = true;
        const QList<DownlineLogic::Placed> placed = DownlineLogic::everythingBelow(c(), {u"10001"_s}, from, to, 5000, &tooMany);
        QVERIFY(!tooMany);
        QCOMPARE(placed.size(), downline(u"10001"_s).size());
        QStringList path{u"10001"_s};
        for (const DownlineLogic::Placed &p : placed) {
            while (path.size() > p.depth + 1)
                path.removeLast();
            QCOMPARE(path.size(), p.depth + 1);
            const QList<DownlineLogic::Node> kids = DownlineLogic::children(c(), path.last(), path, from, to);
            const auto it = std::find_if(kids.cbegin(), kids.cend(), [&](const DownlineLogic::Node &n) { return n.no == p.node.no; });
            QVERIFY2(it != kids.cend(), qPrintable(p.node.no));
            QCOMPARE(p.node.groupPv, it->groupPv);
            QCOMPARE(p.node.children, it->children);
            path << p.node.no;
            if (p.node.no == tops.last())
                break; // far enough: the rest repeats
        }
        // the limit: nothing, and told so
        QVERIFY(DownlineLogic::everythingBelow(c(), {u"10001"_s}, from, to, 10, &tooMany).isEmpty());
        QVERIFY(tooMany);
    }

    // A recommender chain that comes back to the top: the member met again
    // is marked and never opened; nothing hangs; the sums stay finite.
    void cycleMarked()
    {
        const QStringList way = wayDown(u"10001"_s, 3);
        QCOMPARE(way.size(), 3);
        const QString oldParent = c().scalar(u"SELECT P_NO FROM DISTRIBU WHERE D_NO = '10001'"_s).toString();
        c().exec(u"UPDATE DISTRIBU SET P_NO = :P WHERE D_NO = '10001'"_s, {{u":P"_s, way.last()}});
        const auto restore = qScopeGuard([&] { c().exec(u"UPDATE DISTRIBU SET P_NO = :P WHERE D_NO = '10001'"_s, {{u":P"_s, oldParent}}); });

        QStringList path{u"10001"_s};
        path << way;
        const QList<DownlineLogic::Node> kids = DownlineLogic::children(c(), way.last(), path, from, to);
        const auto back = std::find_if(kids.cbegin(), kids.cend(), [](const DownlineLogic::Node &n) { return n.no == u"10001"_s; });
        QVERIFY(back != kids.cend());
        QVERIFY(back->cycle);
        QCOMPARE(back->children, 0);
        QCOMPARE(back->ownPv, pvOf(u"10001"_s));
        // the legs above the cycle add up as without it
        const QList<DownlineLogic::Node> first = DownlineLogic::children(c(), u"10001"_s, {u"10001"_s}, from, to);
        double sum = pvOf(u"10001"_s);
        for (const DownlineLogic::Node &n : first)
            sum += n.groupPv;
        double all = pvOf(u"10001"_s);
        for (const QString &no : downline(u"10001"_s))
            if (no != u"10001"_s)
                all += pvOf(no);
        QCOMPARE(sum, all);
        bool tooMany = false;
        const QList<DownlineLogic::Placed> placed = DownlineLogic::everythingBelow(c(), {u"10001"_s}, from, to, 5000, &tooMany);
        QCOMPARE(std::count_if(placed.cbegin(), placed.cend(), [](const DownlineLogic::Placed &p) { return p.node.no == u"10001"_s && p.node.cycle; }), 1);

        // on the screen: the way opened, the member met again marked, Right opens nothing
        DownlineScreen w;
        open(w, u"10001"_s);
        QCOMPARE(w.topMember(), u"10001"_s);
        const int row = w.tree()->openPath(way);
        QVERIFY(row > 0);
        QVERIFY(w.tree()->open(row));
        const int again = [&] {
            for (int r = row + 1; r < w.grid()->rowCount() && w.tree()->depth(r) > w.tree()->depth(row); ++r)
                if (w.tree()->key(r) == u"10001"_s)
                    return r;
            return -1;
        }();
        QVERIFY(again > row);
        QVERIFY(w.tree()->isMarked(again));
        QVERIFY(w.grid()->displayText(again, u"TREE"_s).contains(u"순환"_s));
        const int rows = w.grid()->rowCount();
        w.grid()->setCurrentRow(again);
        QTest::keyClick(w.grid()->view(), Qt::Key_Right);
        QTest::keyClick(w.grid()->view(), Qt::Key_Asterisk);
        QCOMPARE(w.grid()->rowCount(), rows);
    }

    // 찾기: a name deep below opens the way to it; F3 goes on to the next
    // such member, then says there is none left.
    void findOpensTheWay()
    {
        const QStringList way = wayDown(u"10001"_s, 3);
        const QString name = c().scalar(u"SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = :M"_s, {{u":M"_s, way.last()}}).toString();
        DownlineScreen w;
        open(w, u"10001"_s);
        const int shown = w.grid()->rowCount();
        QCOMPARE(shown, 1 + c().scalar(u"SELECT COUNT(*) FROM DISTRIBU WHERE P_NO = '10001'"_s).toInt());
        w.criteria()->edit(u"edt_Find"_s)->setText(way.last());
        QTest::keyClick(w.criteria()->edit(u"edt_Find"_s), Qt::Key_Return);
        const int row = w.grid()->currentRow();
        QCOMPARE(w.tree()->key(row), way.last());
        QCOMPARE(w.tree()->path(row), QStringList{u"10001"_s} + way);
        QVERIFY(w.grid()->view()->hasFocus());
        // by a part of the name: every match in number order, then the message
        const QString part = name.right(2);
        QStringList matches;
        for (const QString &no : downline(u"10001"_s))
            if (c().scalar(u"SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = :M"_s, {{u":M"_s, no}}).toString().contains(part))
                matches << no;
        matches.sort();
        QVERIFY(!matches.isEmpty());
        w.criteria()->edit(u"edt_Find"_s)->setText(part);
        for (const QString &no : std::as_const(matches)) {
            QTest::keyClick(w.grid()->view(), Qt::Key_F3);
            QCOMPARE(w.tree()->key(w.grid()->currentRow()), no);
            QVERIFY(w.grid()->displayText(w.grid()->currentRow(), u"D_NAME_H"_s).contains(part));
        }
        QVERIFY(cap.texts().isEmpty());
        QTest::keyClick(w.grid()->view(), Qt::Key_F3);
        QCOMPARE(cap.texts().size(), 1);
        // nobody of that name: said so, the tree as it was
        cap.reset();
        const int rows = w.grid()->rowCount();
        w.criteria()->edit(u"edt_Find"_s)->setText(u"없는이름"_s);
        QTest::keyClick(w.criteria()->edit(u"edt_Find"_s), Qt::Key_Return);
        QCOMPARE(cap.texts(), QStringList{u"계보에 찾는 회원이 없습니다."_s});
        QCOMPARE(w.grid()->rowCount(), rows);
    }

    // The keys: Right opens, Left closes and then goes up, Enter toggles,
    // "*" opens everything below; the footer counts the rows shown.
    void keys()
    {
        DownlineScreen w;
        open(w, u"10001"_s);
        const int children = c().scalar(u"SELECT COUNT(*) FROM DISTRIBU WHERE P_NO = '10001'"_s).toInt();
        QCOMPARE(w.grid()->rowCount(), 1 + children);
        QVERIFY(w.tree()->isOpen(0));
        const int first = 1;
        const QString kid = w.tree()->key(first);
        const int grandchildren = c().scalar(u"SELECT COUNT(*) FROM DISTRIBU WHERE P_NO = :M"_s, {{u":M"_s, kid}}).toInt();
        QVERIFY(grandchildren > 0);
        w.grid()->setCurrentRow(first);
        QTest::keyClick(w.grid()->view(), Qt::Key_Right);
        QCOMPARE(w.grid()->rowCount(), 1 + children + grandchildren);
        QCOMPARE(w.tree()->depth(first + 1), 2);
        QCOMPARE(w.grid()->footerText(1), u"%1 명"_s.arg(1 + children + grandchildren));
        QTest::keyClick(w.grid()->view(), Qt::Key_Left);
        QCOMPARE(w.grid()->rowCount(), 1 + children);
        QTest::keyClick(w.grid()->view(), Qt::Key_Left);
        QCOMPARE(w.grid()->currentRow(), 0);
        w.grid()->setCurrentRow(first);
        QTest::keyClick(w.grid()->view(), Qt::Key_Return);
        QCOMPARE(w.grid()->rowCount(), 1 + children + grandchildren);
        QTest::keyClick(w.grid()->view(), Qt::Key_Return);
        QCOMPARE(w.grid()->rowCount(), 1 + children);
        w.grid()->setCurrentRow(0);
        QTest::keyClick(w.grid()->view(), Qt::Key_F7);
        QCOMPARE(w.grid()->rowCount(), 1 + downline(u"10001"_s).size());
        // each row deeper than the one it hangs under, its mark telling what is below
        for (int r = 1; r < w.grid()->rowCount(); ++r) {
            const int up = w.tree()->parentRow(r);
            QCOMPARE(w.tree()->depth(r), w.tree()->depth(up) + 1);
            QCOMPARE(c().scalar(u"SELECT P_NO FROM DISTRIBU WHERE D_NO = :M"_s, {{u":M"_s, w.tree()->key(r)}}).toString(), w.tree()->key(up));
        }
        QVERIFY(cap.texts().isEmpty());
    }

    // The center edition sees the trees of its own center's members only.
    void scope()
    {
        QVERIFY(!DownlineLogic::top(c(), u"10002"_s, u"0001"_s, from, to));
        QVERIFY(DownlineLogic::top(c(), u"10002"_s, u"0002"_s, from, to));
        QVERIFY(!DownlineLogic::top(c(), u"없음"_s, QString(), from, to));
    }

    // 엑셀: the tree as shown, its shape kept by the indentation.
    void exportKeepsTheShape()
    {
        ExportCatch exported;
        DownlineScreen w;
        open(w, u"10001"_s);
        w.tree()->openPath(wayDown(u"10001"_s, 2));
        QTest::keyClick(w.grid()->view(), Qt::Key_F8);
        QCOMPARE(exported.opened.size(), 1);
        const Sheet sheet = exported.sheet();
        QCOMPARE(sheet.text(1, 1), u"계보"_s);
        QCOMPARE(sheet.rows.size(), w.grid()->rowCount() + 2); // and the footer
        QCOMPARE(sheet.text(w.grid()->rowCount() + 2, 1), u"인원"_s);
        int deeper = 0;
        for (int r = 0; r < w.grid()->rowCount(); ++r) {
            const QString cell = sheet.text(r + 2, 1);
            QCOMPARE(cell, w.grid()->displayText(r, u"TREE"_s));
            QVERIFY(cell.trimmed().endsWith(w.tree()->key(r)));
            const int indent = int(cell.size() - QStringView(cell).trimmed().size());
            QCOMPARE(indent > 0, w.tree()->depth(r) > 0);
            if (r > 0 && w.tree()->depth(r) > w.tree()->depth(r - 1)) {
                const QString above = sheet.text(r + 1, 1);
                QVERIFY(indent > int(above.size() - QStringView(above).trimmed().size()));
                ++deeper;
            }
            QCOMPARE(sheet.text(r + 2, 2), w.grid()->displayText(r, u"D_NAME_H"_s));
        }
        QCOMPARE(deeper, 2); // the top and the first member of the way are open
    }
};

QTEST_MAIN(TestDownline)
#include "tst_downline.moc"
