// A small list screen and edit dialog built from the kit, driven offscreen.
#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/fieldnav.h"
#include "kit/msgbox.h"
#include "core/querymodel.h"
#include "kit/screen.h"
#include "core/services.h"
#include "schema/schema.h"
#include "server/demodata.h"
#include "capture.h"
#include "testdb.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QStyle>
#include <QMessageBox>
#include <QtTest>

namespace {

// An edit dialog over JIC for the kit's tests. It wires name and code edits and save, previous and
// next buttons into EditDialog, and fills in the record hooks. failWrite and refuseWrite make a
// save fail or be refused on demand.
class DemoDialog : public EditDialog
{
public:
    explicit DemoDialog(QWidget *parent = nullptr) : EditDialog(QStringLiteral("FRMDEMO01A"), QStringLiteral("데모등록"), parent)
    {
        name = new TEditColor(this);
        name->setObjectName(QStringLiteral("edt_Name"));
        code = new TEditColor(this);
        code->setObjectName(QStringLiteral("edt_Code"));
        auto *save = new QPushButton(QStringLiteral("저장(F2)"), this);
        save->setObjectName(QStringLiteral("btn_Save"));
        auto *prev = new QPushButton(QStringLiteral("이전(F5)"), this);
        prev->setObjectName(QStringLiteral("btn_Prev"));
        auto *next = new QPushButton(QStringLiteral("다음(F6)"), this);
        next->setObjectName(QStringLiteral("btn_Next"));
        title = new QLabel(this);
        // Handing these widgets to the base lets it set the title per mode and enable or disable
        // save, previous and next, which later tests check.
        setTitleLabel(title);
        setSaveButton(save);
        setNavigationButtons(prev, next);
        // F2, F5 and F6 press the bound buttons; keysRunOnlyVisibleEnabledButtons shows a hidden
        // or disabled button is not run by its key.
        bindKey(Qt::Key_F2, save);
        bindKey(Qt::Key_F5, prev);
        bindKey(Qt::Key_F6, next);
        connect(save, &QPushButton::clicked, this, &EditDialog::save);
    }
    TEditColor *name, *code;
    QLabel *title;
    // failWrite makes writeRecord run a second insert after its own, and refuseWrite makes it
    // throw a Refused.
    bool failWrite = false;
    bool refuseWrite = false;

protected:
    // The proposed key is "J" plus the JIC row count, e.g. "J7" with 7 rows. It is also put in the
    // code edit, where editDialogSavesAndReports reads it back after setup in New mode.
    QString proposeKey() override
    {
        const QString k = QStringLiteral("J%1").arg(Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM JIC")).toInt());
        code->setText(k);
        return k;
    }
    // The key is tried in JIC first, then in DISTRIBU, since the dialogs in these tests walk a
    // DemoList of DISTRIBU rows. Returning false for a key in neither table leaves the dialog not
    // loaded, as goneRecordIsNeverSaved checks.
    bool loadRecord(const QString &key) override
    {
        // a position, or a member of the list it walks
        QSqlQuery q = Db::main().exec(QStringLiteral("SELECT NO, JICNAME FROM JIC WHERE NO = :K"), {{QStringLiteral(":K"), key}});
        // Only when JIC has no such NO is the query replaced by the DISTRIBU lookup. Both select
        // code first and name second, so the lines below read either one the same way.
        if (!q.next()) {
            q = Db::main().exec(QStringLiteral("SELECT D_NO, D_NAME_H FROM DISTRIBU WHERE D_NO = :K"), {{QStringLiteral(":K"), key}});
            if (!q.next())
                return false;
        }
        code->setText(q.value(0).toString());
        name->setText(q.value(1).toString());
        return true;
    }
    bool validate() override
    {
        // An empty name stops the save with an information message and puts the cursor in the name
        // field.
        if (name->text().isEmpty()) {
            MsgBox::info(QStringLiteral("직급명을 입력하세요."), messageCaption());
            name->setFocus();
            return false;
        }
        return true;
    }
    void writeRecord(Connection &c) override
    {
        // New mode inserts the code and name, and any other mode updates the name of the row with
        // that code.
        if (mode() == DialogMode::New)
            c.exec(QStringLiteral("INSERT INTO JIC (NO, JICNAME) VALUES (:N, :J)"), {{QStringLiteral(":N"), code->text()}, {QStringLiteral(":J"), name->text()}});
        else
            c.exec(QStringLiteral("UPDATE JIC SET JICNAME = :J WHERE NO = :N"), {{QStringLiteral(":N"), code->text()}, {QStringLiteral(":J"), name->text()}});
        // NO '10' is already in JIC, so this insert fails. The test then finds nothing under the
        // new code, which shows the first insert was rolled back with it.
        if (failWrite)
            c.exec(QStringLiteral("INSERT INTO JIC (NO, JICNAME) VALUES ('10', 'dup')")); // duplicate key
        if (refuseWrite) // what another workstation did since the checks
            throw Refused(QStringLiteral("직급명이 중복입니다."), QStringLiteral("JICNAME"));
    }
    // The Refused thrown above names JICNAME, and this maps that column to the name edit so the
    // refusal focuses it.
    void focusColumn(const QString &column) override
    {
        if (column == QLatin1String("JICNAME"))
            name->setFocus();
    }
};

// A list screen over DISTRIBU with two fixed conditions, a name criterion matched by contains and
// a center criterion matched exactly. The results are scoped to the user's center and ordered by
// D_NO. It counts New and Print runs instead of opening anything, and broken swaps in a failing
// query.
class DemoList : public ListScreen
{
public:
    DemoList()
        : ListScreen(QStringLiteral("FRMDEMO01"), QStringLiteral("데모목록"),
                     SearchSpec(QStringLiteral("SELECT D_NO, D_NAME_H, D_CENAME, D_DATE, D_GUBUN FROM DISTRIBU"))
                         .where(QStringLiteral("D_GUBUN > '0'"))
                         .where(QStringLiteral("D_NO <> '10000'"))
                         .criterion(QStringLiteral("edt_Name"), QStringLiteral("D_NAME_H"), Match::Contains)
                         .criterion(QStringLiteral("cb_Center"), QStringLiteral("D_CENTER"), Match::Equals)
                         .scopeCenter(QStringLiteral("D_CENTER"))
                         .orderBy(QStringLiteral("D_NO")))
    {
        // The criteria create widgets named edt_Name and cb_Center, which the findChild calls
        // below pick up. The center combo is expected fixed to the user's center (0001) and
        // disabled in centerIsFixedAndFooterCountsTheWholeSearch.
        setCriteria({CriteriaField::text(QStringLiteral("edt_Name"), QStringLiteral("이름")).searching(),
                     CriteriaField::combo(QStringLiteral("cb_Center"), QStringLiteral("센터"),
                                          [] { return CodeLists::centers(QStringLiteral("전체")); })
                         .userCenter()});
        commands({Command::Search, Command::New, Command::Delete, Command::Print, Command::Close});
        // Print is listed but hidden, so its key must not run print(); printRuns stays 0.
        button(Command::Print)->hide();
        name = findChild<TEditColor *>(QStringLiteral("edt_Name"));
        center = findChild<TComboBoxQel *>(QStringLiteral("cb_Center"));
        search = button(Command::Search);
        neu = button(Command::New);
        del = button(Command::Delete);
        printButton = button(Command::Print);
        // D_NO is the key that keyOfRow returns and selectKey looks for.
        setKeyField(QStringLiteral("D_NO"));
        // The editor factory counts each New and returns nullptr, so a test can see the command
        // ran without a dialog opening.
        setEditor([this](QWidget *) -> EditDialog * {
            ++newRuns;
            return nullptr;
        });
        // footerText and footerCount set the first two footers ("합계" and "n 건"). The date column
        // is shown with a 10-character mask, and D_GUBUN is loaded but hidden.
        grid()->setColumns({GridColumn::text(QStringLiteral("회원번호"), QStringLiteral("D_NO")).footerText(QStringLiteral("합계")),
                            GridColumn::text(QStringLiteral("회원명"), QStringLiteral("D_NAME_H")).footerCount(),
                            GridColumn::text(QStringLiteral("센터"), QStringLiteral("D_CENAME")),
                            GridColumn::date(QStringLiteral("등록일"), QStringLiteral("D_DATE")),
                            GridColumn::text(QStringLiteral("구분"), QStringLiteral("D_GUBUN")).hidden()});
        // The model reads 20 rows at a time, so the grid holds 20 rows after a search until more
        // are asked for.
        model()->setBatchSize(20);
    }
    TEditColor *name;
    TComboBoxQel *center;
    QPushButton *search, *neu, *del, *printButton;
    int newRuns = 0, printRuns = 0;
    bool broken = false;

protected:
    void print() override { ++printRuns; }
    Statement buildSearch() override
    {
        // A column that does not exist makes the search fail in the database, which
        // searchErrorIsReportedAndTheScreenKeepsWorking reports once and then recovers from.
        if (broken)
            return {QStringLiteral("SELECT NO_SUCH_COLUMN FROM DISTRIBU"), {}};
        return ListScreen::buildSearch();
    }
};

} // namespace

// Runs the kit's screens, grids and controls against a demo database opened as the main connection
// for the whole case. Message boxes are recorded in cap instead of shown. Before each test the
// captured messages are cleared and the user acts as a center head.
class TestScreenKit : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    MessageCapture cap;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        // The demo data is opened as the main connection with a fixed date, so every Db::main()
        // call in the tests reaches it.
        db->openDemoAsMain(QDate(2026, 12, 12));
        // From here on message boxes land in cap.messages, and cap.answer gives their reply.
        cap.install();
    }
    void cleanupTestCase()
    {
        // The capture is removed and the main connection closed before the TestDb that backs it is
        // destroyed.
        MessageCapture::uninstall();
        Db::main().close();
        db.reset();
    }
    void init()
    {
        cap.reset();
        // The tests expect this user's center to be 0001, with the center combo locked to it.
        actAsCenterHead();
    }

    void centerIsFixedAndFooterCountsTheWholeSearch()
    {
        DemoList w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.center->GetItemKey(), QStringLiteral("0001"));
        QVERIFY(!w.center->isEnabled());
        // F5 in the name field runs the search.
        QTest::keyClick(w.name, Qt::Key_F5);
        QVERIFY(cap.messages.isEmpty());
        const int expected = Db::main().scalar(QStringLiteral(
            "SELECT COUNT(*) FROM DISTRIBU WHERE D_GUBUN > '0' AND D_NO <> '10000' AND D_CENTER = '0001'")).toInt();
        QVERIFY(expected > 20);
        QCOMPARE(w.grid()->rowCount(), 20); // only the first batch was read
        QCOMPARE(w.grid()->footerText(0), QStringLiteral("합계"));
        // The count footer may arrive after the rows, so it is polled; "%L1" puts the locale's
        // grouping into the number.
        QTRY_COMPARE(w.grid()->footerText(1), QStringLiteral("%L1 건").arg(expected));
        // A date of 8 digits shown as 9999/99/99 is 10 characters long.
        QCOMPARE(w.grid()->displayText(0, QStringLiteral("D_DATE")).size(), 10); // 9999/99/99
        QVERIFY(w.grid()->view()->isColumnHidden(w.model()->fieldIndex(QStringLiteral("D_GUBUN"))));
        // After a search the focus moves to the grid.
        QVERIFY(w.grid()->view()->hasFocus());
    }

    void hostileCriteriaAreSearchedLiterally_data()
    {
        // Each row holds text that would act as a wildcard, a quote, a statement break or a
        // non-BMP character if it were pasted into SQL. Searched literally, none matches a member
        // name.
        QTest::addColumn<QString>("text");
        QTest::newRow("percent") << QStringLiteral("%");
        QTest::newRow("quote") << QStringLiteral("' OR ''='");
        QTest::newRow("underscore") << QStringLiteral("___");
        QTest::newRow("semicolon") << QStringLiteral("; DROP TABLE DISTRIBU");
        QTest::newRow("emoji") << QStringLiteral("😀");
    }
    void hostileCriteriaAreSearchedLiterally()
    {
        QFETCH(QString, text);
        DemoList w;
        w.show();
        w.name->setText(text);
        w.search->click();
        QCOMPARE(w.grid()->rowCount(), 0);
        QVERIFY(cap.messages.isEmpty());
        // When the offscreen window is not active, focus cannot be checked, so that case also
        // passes.
        QVERIFY(w.name->hasFocus() || !w.isActiveWindow());
        // The table still holds its demo rows, so nothing in the criterion ran as SQL.
        QVERIFY(Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU")).toInt() > 100);
    }

    void rightsGateEveryCommand()
    {
        // Login mode "0" and user H0002 make the screen take its rights from the TAUTHOR row
        // inserted next.
        AppContext().LoginMode = QStringLiteral("0");
        AppContext().UserNo = QStringLiteral("H0002");
        Db::main().exec(QStringLiteral("INSERT INTO TAUTHOR (R_CODE, P_CODE, P_RYN, P_IYN) VALUES ('H0002', 'FRMDEMO01', 'Y', 'N')"));
        DemoList w;
        w.show();
        // Only read is granted, so the six-letter rights string is a Y followed by five N.
        QCOMPARE(w.rights(), QStringLiteral("YNNNNN"));
        // F2 tries New; with no new right the editor is never called, and a warning captioned with
        // the screen title names the missing right.
        QTest::keyClick(w.name, Qt::Key_F2);
        QCOMPARE(w.newRuns, 0);
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("귀하는 신규 권한이 없습니다.")});
        QVERIFY(cap.messages.first().flags & MsgBox::Warning);
        QCOMPARE(cap.messages.first().caption, QStringLiteral("데모목록"));
        // Each refused check adds its own message, in the order asserted below.
        for (Right r : {Right::Modify, Right::Delete, Right::Print, Right::Export})
            QVERIFY(!w.checkRight(r));
        QCOMPARE(cap.texts().mid(1), (QStringList{QStringLiteral("귀하는 수정 권한이 없습니다."), QStringLiteral("귀하는 삭제 권한이 없습니다."),
                                                  QStringLiteral("귀하는 출력 권한이 없습니다."), QStringLiteral("귀하는 엑셀 권한이 없습니다.")}));
        cap.messages.clear();
        // Search needs only the read right, so it runs without a message.
        w.search->click();
        QVERIFY(cap.messages.isEmpty());
        QVERIFY(w.grid()->rowCount() > 0);
        // The grant is removed so later tests are not affected by it.
        Db::main().exec(QStringLiteral("DELETE FROM TAUTHOR WHERE R_CODE = 'H0002'"));
    }

    void searchErrorIsReportedAndTheScreenKeepsWorking()
    {
        DemoList w;
        w.show();
        w.broken = true;
        w.search->click();
        // A failed search gives exactly one error message, captioned with the screen title.
        QCOMPARE(cap.messages.size(), 1);
        QVERIFY(cap.messages.first().flags & MsgBox::Error);
        QCOMPARE(cap.messages.first().caption, QStringLiteral("데모목록"));
        w.broken = false;
        w.search->click();
        // The repaired search adds no message and fills the grid, so the failure left the screen
        // usable.
        QCOMPARE(cap.messages.size(), 1);
        QVERIFY(w.grid()->rowCount() > 0);
    }

    void deleteRunsInOneTransaction()
    {
        DemoList w;
        w.show();
        const int before = Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM JIC")).toInt();
        // With No as the answer, deleteWithConfirm returns false and never runs the callback; a
        // run would hit QFAIL.
        cap.answer = QMessageBox::No;
        QVERIFY(!w.deleteWithConfirm(QStringLiteral("일반회원"), [](Connection &) { QFAIL("ran without Yes"); }));
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("[일반회원] 을 삭제하시겠습니까?")});
        // cap.reset() also drops the No answer, so the next confirmation is accepted.
        cap.reset();
        // the second statement fails: the first is rolled back with it
        QVERIFY(!w.deleteWithConfirm(QStringLiteral("일반회원"), [](Connection &c) {
            c.exec(QStringLiteral("DELETE FROM JIC WHERE NO = '10'"));
            c.exec(QStringLiteral("DELETE FROM NO_SUCH_TABLE"));
        }));
        // The failure is reported with the "삭제 실패" prefix and two CR-LF pairs before the database
        // text.
        QVERIFY(cap.texts().last().startsWith(QStringLiteral("삭제 실패\r\n\r\n")));
        // The JIC row deleted by the first statement is back, so both statements ran in one
        // transaction that was rolled back.
        QCOMPARE(Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM JIC")).toInt(), before);
        // The wait cursor shown during the delete is removed even when it fails.
        QVERIFY(!QApplication::overrideCursor());
    }

    void keysRunOnlyVisibleEnabledButtons()
    {
        DemoList w;
        w.show();
        // F9 is Print's key, and Print was hidden in the constructor.
        QTest::keyClick(w.name, Qt::Key_F9); // hidden print button
        QCOMPARE(w.printRuns, 0);
        w.neu->setEnabled(false);
        QTest::keyClick(w.name, Qt::Key_F2);
        QCOMPARE(w.newRuns, 0);
        w.neu->setEnabled(true);
        QTest::keyClick(w.name, Qt::Key_F2);
        QCOMPARE(w.newRuns, 1);
        // Escape runs Close, which hides the screen.
        QTest::keyClick(w.name, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    void sortingByHeaderOrdersTheWholeSearch()
    {
        DemoList w;
        w.show();
        w.search->click();
        const int col = w.model()->fieldIndex(QStringLiteral("D_NO"));
        QHeaderView *h = w.grid()->view()->horizontalHeader();
        // The first click sorts ascending and the second descending.
        emit h->sectionClicked(col); // ascending
        emit h->sectionClicked(col); // descending
        const QString top = w.grid()->value(0, QStringLiteral("D_NO")).toString();
        const QString maxNo = Db::main().scalar(QStringLiteral(
            "SELECT MAX(D_NO) FROM DISTRIBU WHERE D_GUBUN > '0' AND D_NO <> '10000' AND D_CENTER = '0001'")).toString();
        // The top row must be the largest D_NO of the whole filtered search, not just of the 20
        // rows read, so the sort runs over the full search.
        QCOMPARE(top, maxNo);
    }

    void editDialogSavesAndReports()
    {
        DemoDialog d;
        // New mode with no key proposes a code through proposeKey.
        d.setup(DialogMode::New, QString());
        d.show();
        // The base titles the dialog per mode; New shows "데모 등록" and the message caption drops the
        // mode word.
        QCOMPARE(d.title->text(), QStringLiteral("데모 등록"));
        QCOMPARE(d.messageCaption(), QStringLiteral("데모"));
        // The name is still empty, so validate stops the save with its own message.
        QTest::keyClick(d.name, Qt::Key_F2);
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("직급명을 입력하세요.")});
        cap.messages.clear();
        const QString code = d.code->text();
        d.name->setText(QStringLiteral("실장"));
        d.failWrite = true;
        // The forced duplicate insert fails. One error message starting "등록 실패" follows, nothing
        // is stored under the proposed code, and the typed name stays.
        QTest::keyClick(d.name, Qt::Key_F2);
        QCOMPARE(cap.messages.size(), 1);
        QVERIFY(cap.messages.first().text.startsWith(QStringLiteral("등록 실패\r\n\r\n")));
        QVERIFY(cap.messages.first().flags & MsgBox::Error);
        QCOMPARE(Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM JIC WHERE NO = :N"), {{QStringLiteral(":N"), code}}).toInt(), 0);
        QCOMPARE(d.name->text(), QStringLiteral("실장")); // inputs kept
        cap.messages.clear();
        d.failWrite = false;
        // a refusal found inside the save: the check's own words as
        // information, no failure prefix, its field focused, nothing stored
        d.refuseWrite = true;
        d.code->setFocus();
        // The refusal shows its own text as information, and focusColumn moves the cursor from
        // code to name.
        QTest::keyClick(d.code, Qt::Key_F2);
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("직급명이 중복입니다.")});
        QVERIFY(cap.messages.first().flags & MsgBox::Information);
        QCOMPARE(d.focusWidget(), d.name);
        QCOMPARE(Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM JIC WHERE NO = :N"), {{QStringLiteral(":N"), code}}).toInt(), 0);
        cap.messages.clear();
        d.refuseWrite = false;
        QTest::keyClick(d.name, Qt::Key_F2);
        // The clean save reports "자료가 등록되었습니다." and the dialog closes, because no list was passed
        // to setup.
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("자료가 등록되었습니다.")});
        QVERIFY(d.saved());
        QVERIFY(!d.isVisible()); // opened alone: closes after saving
        QCOMPARE(Db::main().scalar(QStringLiteral("SELECT JICNAME FROM JIC WHERE NO = :N"), {{QStringLiteral(":N"), code}}).toString(), QStringLiteral("실장"));
    }

    void previousAndNextWalkTheList()
    {
        DemoList w;
        w.show();
        w.search->click();
        w.grid()->setCurrentRow(0);
        auto *d = new DemoDialog(&w);
        // Passing the list as the last argument ties the dialog's previous and next to the list's
        // rows.
        d->setup(DialogMode::View, w.keyOfRow(0), &w);
        d->show();
        QCOMPARE(d->title->text(), QStringLiteral("데모 보기"));
        QTest::keyClick(d->name, Qt::Key_F5);
        // F5 on the first row only says "처음입니다." and stays put.
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("처음입니다.")});
        QTest::keyClick(d->name, Qt::Key_F6);
        // Next moves the list's current row as well as the dialog's key.
        QCOMPARE(w.grid()->currentRow(), 1);
        QCOMPARE(d->key(), w.keyOfRow(1));
        // walking past the first batch reads on
        w.grid()->setCurrentRow(w.grid()->rowCount() - 1);
        QTest::keyClick(d->name, Qt::Key_F6);
        // From row 19, the last of the first batch, next makes the list read another batch and
        // lands on row 20.
        QCOMPARE(w.grid()->currentRow(), 20);
        delete d;
    }

    void tickColumnHeaderTogglesAllRows()
    {
        DataGrid g;
        // An immediately called lambda builds the tick column, since tick is set on the column
        // after it is made.
        g.setColumns({[] { GridColumn c = GridColumn::text(QString(), QStringLiteral("CHK"), 30); c.tick = true; return c; }(),
                      GridColumn::text(QStringLiteral("이름"), QStringLiteral("NAME")),
                      GridColumn::number(QStringLiteral("금액"), QStringLiteral("AMT")).footerSum()});
        // Row values follow the column order: tick, name, amount.
        g.addRow({QStringLiteral("N"), QStringLiteral("가"), 1000});
        g.addRow({QStringLiteral("N"), QStringLiteral("나"), 2500.4});
        g.refreshFooter();
        // The footer sums 1000 + 2500.4 = 3500.4 and shows it as "3,500" under the number format,
        // like the cell below.
        QCOMPARE(g.footerText(2), QStringLiteral("3,500"));
        QCOMPARE(g.displayText(1, QStringLiteral("AMT")), QStringLiteral("2,500"));
        // A click on the tick column's header ticks every row; a second click unticks them all.
        emit g.view()->horizontalHeader()->sectionClicked(0);
        QCOMPARE(g.tickedRows(), (QList<int>{0, 1}));
        emit g.view()->horizontalHeader()->sectionClicked(0);
        QCOMPARE(g.tickedRows(), QList<int>{});
    }

    // Ticks over a search's rows: kept by the grid, "all" reaches rows not
    // read yet, a click flips one row, a new search starts unticked.
    void ticksOverSearchRows()
    {
        // The grid's columns are replaced with a tick column and the key, and the query set below
        // fills them.
        DemoList w;
        w.grid()->setColumns({[] { GridColumn c = GridColumn::text(QString(), QStringLiteral("CHK"), 30); c.tick = true; return c; }(),
                              GridColumn::text(QStringLiteral("회원번호"), QStringLiteral("D_NO"))});
        w.show();
        // A batch of 5 leaves most of the search unread, so ticking all must reach rows not read
        // yet.
        w.model()->setBatchSize(5);
        w.model()->setQuery(Db::main(), QStringLiteral("SELECT 'N' CHK, D_NO FROM DISTRIBU ORDER BY D_NO"));
        const int all = Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU")).toInt();
        QVERIFY(all > 10);
        QCOMPARE(w.grid()->rowCount(), 5);
        QCOMPARE(w.grid()->tickedRows(), QList<int>{});
        QAbstractItemModel *m = w.grid()->view()->model();
        // Checking the box through the view stores "Y" in the row's CHK value.
        QVERIFY(m->setData(m->index(2, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(w.grid()->value(2, QStringLiteral("CHK")).toString(), QStringLiteral("Y"));
        QCOMPARE(w.grid()->tickedRows(), QList<int>{2});
        // This click ticks all rows even though row 2 is already ticked.
        emit w.grid()->view()->horizontalHeader()->sectionClicked(0);
        const QList<int> ticked = w.grid()->tickedRows();
        // The tick list has as many entries as the whole table, so the grid read the rest of the
        // search to tick it.
        QCOMPARE(ticked.size(), all); // every row of the search, read for the purpose
        // Writing "N" to CHK unticks that row, so one fewer is ticked.
        w.grid()->setValue(0, QStringLiteral("CHK"), QStringLiteral("N"));
        QCOMPARE(w.grid()->tickedRows().size(), all - 1);
        // A new query clears every tick.
        w.model()->setQuery(Db::main(), QStringLiteral("SELECT 'N' CHK, D_NO FROM DISTRIBU ORDER BY D_NO"));
        QCOMPARE(w.grid()->tickedRows(), QList<int>{});
        emit w.grid()->view()->horizontalHeader()->sectionClicked(0); // the first click after a search ticks all
        QCOMPARE(w.grid()->tickedRows().size(), all);
    }

    // Details follow the focused row once per key, not while the list fills;
    // a detail's own detail follows it; 엑셀 takes the grid entered last.
    void detailsFollowTheFocusedRow()
    {
        // TV2 shows the members whose P_NO is the focused row's key, and every key asked for is
        // recorded.
        DemoList w;
        QStringList asked;
        DataGrid *recommended = w.addDetail(QStringLiteral("TV2"), {GridColumn::text(QStringLiteral("회원번호"), QStringLiteral("D_NO"))},
                                            [&](const QString &key) {
                                                asked << key;
                                                return Statement{QStringLiteral("SELECT D_NO, D_NAME_H FROM DISTRIBU WHERE P_NO = :K ORDER BY D_NO"),
                                                                 {{QStringLiteral(":K"), key}}};
                                            });
        QStringList asked2;
        // TV3 follows the recommended grid instead of the main one, keyed on that grid's D_NO
        // column.
        DataGrid *same = w.addDetail(QStringLiteral("TV3"), {GridColumn::text(QStringLiteral("회원번호"), QStringLiteral("D_NO"))},
                                     [&](const QString &key) {
                                         asked2 << key;
                                         return Statement{QStringLiteral("SELECT D_NO FROM DISTRIBU WHERE D_NO = :K"), {{QStringLiteral(":K"), key}}};
                                     },
                                     recommended, QStringLiteral("D_NO"), true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The base search is called directly; DemoList does not override search().
        w.ListScreen::search();
        QVERIFY2(cap.texts().isEmpty(), qPrintable(cap.texts().join(QLatin1Char(' '))));
        QVERIFY(w.grid()->rowCount() > 3);
        // While the list filled, no detail query ran; once it was full, the first row's key was
        // asked for once.
        QCOMPARE(asked, QStringList{w.keyOfRow(0)}); // once, for the first row, after the fill
        w.grid()->setCurrentRow(2);
        // Setting the same row twice asks the detail only once.
        w.grid()->setCurrentRow(2);
        QCOMPARE(asked, (QStringList{w.keyOfRow(0), w.keyOfRow(2)}));
        // When the first detail has rows, the detail of the detail was asked for that detail's
        // first row. When it has none, the second detail stays empty.
        if (recommended->rowCount() > 0)
            QCOMPARE(asked2.last(), recommended->value(0, QStringLiteral("D_NO")).toString());
        else
            QCOMPARE(same->rowCount(), 0);
        // a parent with recommended members
        const QString parent = Db::main().scalar(QStringLiteral(
            "SELECT MIN(P_NO) FROM DISTRIBU WHERE P_NO <> '' AND D_CENTER = '0001' AND P_NO IN (SELECT D_NO FROM DISTRIBU WHERE D_CENTER = '0001' AND D_GUBUN > '0' AND D_NO <> '10000')")).toString();
        // The parent is a member in the scoped search that has recommended members of its own, so
        // selecting it must fill both details.
        QVERIFY(w.selectKey(parent));
        QVERIFY(recommended->rowCount() > 0);
        QCOMPARE(asked2.last(), recommended->value(0, QStringLiteral("D_NO")).toString());
        QCOMPARE(same->value(0, QStringLiteral("D_NO")).toString(), asked2.last());
        // lastGrid follows the grid that last took focus; focus changes are polled because they
        // arrive through events.
        QCOMPARE(w.lastGrid(), w.grid());
        recommended->view()->setFocus();
        QTRY_COMPARE(w.lastGrid(), recommended);
        w.grid()->view()->setFocus();
        QTRY_COMPARE(w.lastGrid(), w.grid());
    }

    // The footer is added up from the rows when the grid is told so or the
    // first batch already held the whole result; else the database counts.
    void footerFromTheRows_data()
    {
        // pending says whether the footer still has to be counted by the database after the first
        // batch.
        QTest::addColumn<bool>("fromRows");
        QTest::addColumn<int>("batch");
        QTest::addColumn<bool>("pending");
        QTest::newRow("told so, result in several batches") << true << 3 << false;
        QTest::newRow("whole result in the first batch") << false << 1000 << false;
        QTest::newRow("result in several batches") << false << 3 << true;
    }
    void footerFromTheRows()
    {
        QFETCH(bool, fromRows);
        QFETCH(int, batch);
        QFETCH(bool, pending);
        DataGrid g;
        g.setColumns({GridColumn::text(QStringLiteral("코드"), QStringLiteral("CODE")).footerText(QStringLiteral("합계")),
                      GridColumn::text(QStringLiteral("이름"), QStringLiteral("NAME")).footerCount(),
                      GridColumn::number(QStringLiteral("수"), QStringLiteral("N")).footerSum()});
        // With fromRows set, the footer is always added up from the rows the grid holds.
        g.setFooterFromRows(fromRows);
        LazyQueryModel m;
        m.setBatchSize(batch);
        g.setQueryModel(&m);
        // One row per center, with its member count in N. The footer counts the rows and sums N
        // over them.
        m.setQuery(Db::main(), QStringLiteral("SELECT D_CENTER CODE, D_CENTER NAME, COUNT(*) N FROM DISTRIBU GROUP BY D_CENTER"));
        // a second run of the grouping only when needed: through a pooler a
        // summary's rows come whole
        QCOMPARE(g.footerPending(), pending && !Db::main().settings().pooled);
        // ensureFooter completes the footer when it is still pending, so both asserts below hold
        // in all three cases.
        g.ensureFooter();
        const int groups = Db::main().scalar(QStringLiteral("SELECT COUNT(DISTINCT D_CENTER) FROM DISTRIBU")).toInt();
        const int members = Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU")).toInt();
        QCOMPARE(g.footerText(1), QStringLiteral("%L1 건").arg(groups));
        // The sum of N over every center equals the number of members.
        QCOMPARE(g.footerText(2), QStringLiteral("%L1").arg(members));
    }

    void editableGridTakesTypedValues()
    {
        DataGrid g;
        GridColumn qty = GridColumn::number(QStringLiteral("수량"), QStringLiteral("QTY"));
        qty.editable = true;
        g.setColumns({GridColumn::text(QStringLiteral("상품"), QStringLiteral("G")), qty});
        // The grid must be editable, and only columns marked editable take input.
        g.setEditable(true);
        g.addRow({QStringLiteral("10001"), 1});
        QAbstractItemModel *view = g.view()->model();
        // The product column is not editable, and the quantity column is.
        QVERIFY(!(view->flags(view->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(view->flags(view->index(0, 1)) & Qt::ItemIsEditable);
        // A value typed through the view reaches the grid's own row value.
        QVERIFY(view->setData(view->index(0, 1), 7));
        QCOMPARE(g.value(0, QStringLiteral("QTY")).toInt(), 7);
        g.refreshFooter();
    }

    void formats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // "#,##0" groups thousands and always prints a digit, while "#,###" leaves a zero blank.
        QTest::newRow("thousands") << QVariant(1234567.0) << QStringLiteral("#,##0") << QStringLiteral("1,234,567");
        QTest::newRow("negative") << QVariant(-5000) << QStringLiteral("#,##0") << QStringLiteral("-5,000");
        QTest::newRow("decimals") << QVariant(3.14159) << QStringLiteral("#,##0.00") << QStringLiteral("3.14");
        QTest::newRow("count") << QVariant(12) << QStringLiteral("#,##0 건") << QStringLiteral("12 건");
        // The date mask lays 8 digits out as 9999/99/99; an empty string stays empty, and "2026",
        // too short for the mask, is shown as stored.
        QTest::newRow("date") << QVariant(QStringLiteral("20261212")) << QStringLiteral("9999/99/99") << QStringLiteral("2026/12/12");
        QTest::newRow("empty date") << QVariant(QStringLiteral("")) << QStringLiteral("9999/99/99") << QStringLiteral("");
        QTest::newRow("odd date shows as stored") << QVariant(QStringLiteral("2026")) << QStringLiteral("9999/99/99") << QStringLiteral("2026");
        // A null value prints nothing, even under a number format.
        QTest::newRow("null") << QVariant() << QStringLiteral("#,##0") << QStringLiteral("");
        QTest::newRow("plain") << QVariant(QStringLiteral("00123")) << QStringLiteral("") << QStringLiteral("00123");
        QTest::newRow("zero left blank") << QVariant(0) << QStringLiteral("#,###") << QStringLiteral("");
        QTest::newRow("blank-zero format, a value") << QVariant(1200) << QStringLiteral("#,###") << QStringLiteral("1,200");
        QTest::newRow("zero shown") << QVariant(0.0) << QStringLiteral("#,##0") << QStringLiteral("0");
        QTest::newRow("dashed date") << QVariant(QStringLiteral("20261212")) << QStringLiteral("9999-99-99") << QStringLiteral("2026-12-12");
        // the grid's cells and a printed listing's column alike
        QTest::newRow("resident number") << QVariant(QStringLiteral("901203-2123456")) << GridColumn::residentNo(QString(), QString()).format
                                         << QStringLiteral("901203-2******");
    }
    void formats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        // One function formats both grid cells and printed listing columns, so these rows fix
        // both.
        QCOMPARE(formatCell(value, format), text);
    }

    void fieldHandlers()
    {
        QWidget w;
        auto *date = new TEditColor(&w);
        auto *optional = new TEditColor(&w);
        auto *month = new TEditColor(&w);
        auto *combo = new QComboBox(&w);
        combo->setEditable(true);
        combo->addItems({QStringLiteral("강남센터"), QStringLiteral("부산센터")});
        auto *last = new TEditColor(&w);
        // DateExit, DateNoExit, MonthExit and Combo_NameIn each wire one field; the screen name is
        // passed as the caption.
        FieldNav::DateExit(date, QStringLiteral("화면"));
        FieldNav::DateNoExit(optional, QStringLiteral("화면"));
        FieldNav::MonthExit(month, QStringLiteral("화면"));
        FieldNav::Combo_NameIn(combo, QStringLiteral("화면"));
        for (QWidget *f : {static_cast<QWidget *>(date), static_cast<QWidget *>(optional), static_cast<QWidget *>(month)}) {
            FieldNav::NextPos(f);
            FieldNav::NextReturn(f);
        }
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QDate today = QDate::currentDate();

        date->setFocus();
        // "3-5" is completed to this year's 3 May when the field is left with Down, which also
        // moves on to the next field.
        date->setText(QStringLiteral("3-5"));
        QTest::keyClick(date, Qt::Key_Down);
        QCOMPARE(date->text(), QStringLiteral("%1/03/05").arg(today.year()));
        QVERIFY(optional->hasFocus());
        // DateNoExit leaves an empty field empty.
        QTest::keyClick(optional, Qt::Key_Return);
        QCOMPARE(optional->text(), QString()); // empty stays empty
        QVERIFY(month->hasFocus());
        // Up moves back to the previous field, and the empty month field is filled with the
        // current year and month.
        QTest::keyClick(month, Qt::Key_Up);
        QVERIFY(optional->hasFocus());
        QCOMPARE(month->text(), today.toString(QStringLiteral("yyyy/MM")));

        date->setFocus();
        // DateExit fills an emptied date with today when focus leaves it.
        date->clear();
        optional->setFocus();
        QCOMPARE(date->text(), today.toString(QStringLiteral("yyyy/MM/dd")));
        date->setFocus();
        // 2026 is not a leap year, so 2026/2/29 is no date. The text is kept as typed, and one
        // error message is shown.
        date->setText(QStringLiteral("2026/2/29"));
        optional->setFocus();
        QCOMPARE(date->text(), QStringLiteral("2026/2/29")); // kept
        QCOMPARE(cap.messages.size(), 1);
        QVERIFY(cap.messages.first().flags & MsgBox::Error);

        cap.messages.clear();
        combo->setFocus();
        // "대전" matches no item, so Return gives the message and keeps the focus in the combo.
        combo->setEditText(QStringLiteral("대전"));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("이름을 정확히 입력하세요.")});
        QVERIFY(combo->hasFocus());
        combo->setEditText(QStringLiteral("부산센터"));
        // An exact item name lets Return move on to the next field.
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QVERIFY(last->hasFocus());
    }

    void controls()
    {
        TComboBoxQel combo;
        AppContextData ctx;
        ctx.buildNameTables();
        combo.setItems(ctx.SalesKindItems, {QStringLiteral("1"), QStringLiteral("2")});
        // SetItemKey returns the index of the key, here 1 for "2". An unknown key returns -1 and
        // leaves no key selected.
        QCOMPARE(combo.SetItemKey(QStringLiteral("2")), 1);
        QCOMPARE(combo.GetItemKey(), QStringLiteral("2"));
        QCOMPARE(combo.SetItemKey(QStringLiteral("3")), -1);
        QCOMPARE(combo.GetItemKey(), QString());

        QWidget w;
        auto *num = new TNumEdit(&w);
        auto *edit = new TEditColor(&w);
        edit->setColorEnter(QColor(Qt::yellow));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A trailing minus and thousands separators are read as -1234, and the text is rewritten
        // as "-1,234".
        num->setText(QStringLiteral("1,234-"));
        num->commitText();
        QCOMPARE(num->value(), -1234.0);
        QCOMPARE(num->text(), QStringLiteral("-1,234"));
        num->setValue(0);
        num->setFocus();
        num->selectAll();
        // Letters typed into the number edit are dropped, leaving "12".
        QTest::keyClicks(num, QStringLiteral("a1b2"));
        QCOMPARE(num->text(), QStringLiteral("12"));
        // "%.4n" shows four decimals, so 1.5 becomes "1.5000".
        num->setDisplayFormat(QStringLiteral("%.4n"));
        num->setValue(1.5);
        QCOMPARE(num->text(), QStringLiteral("1.5000"));

        const QColor own = edit->palette().color(QPalette::Base);
        // Three rounds show that the entered color is set on focus and the field's own color comes
        // back on leaving, without drift.
        for (int i = 0; i < 3; ++i) {
            edit->setFocus();
            QCOMPARE(edit->palette().color(QPalette::Base), QColor(Qt::yellow));
            num->setFocus();
            QCOMPARE(edit->palette().color(QPalette::Base), own);
        }
    }

    // A dialog opened from its list walks the list's stored records; a new
    // record has none to step from, and a dialog opened alone walks nothing.
    void previousAndNextFollowTheList()
    {
        DemoList w;
        w.show();
        w.search->click();
        // For each mode a dialog is opened from the list: New without a key, the others on row 0.
        for (DialogMode mode : {DialogMode::New, DialogMode::Modify, DialogMode::View}) {
            auto *d = new DemoDialog(&w);
            d->setup(mode, mode == DialogMode::New ? QString() : w.keyOfRow(0), &w);
            d->show();
            const bool walks = mode != DialogMode::New;
            // A new record has no list row to step from, so previous and next are disabled; Modify
            // and View enable them.
            QCOMPARE(d->findChild<QPushButton *>(QStringLiteral("btn_Prev"))->isEnabled(), walks);
            QCOMPARE(d->findChild<QPushButton *>(QStringLiteral("btn_Next"))->isEnabled(), walks);
            if (mode == DialogMode::New) {
                // 다음 in a new record loads nothing into it
                const QString proposed = d->key();
                d->name->setText(QStringLiteral("새직급"));
                // F6 on the disabled next button changes nothing: the key, the typed name, the
                // title and the list's row all stay.
                QTest::keyClick(d->name, Qt::Key_F6);
                QCOMPARE(d->key(), proposed);
                QCOMPARE(d->name->text(), QStringLiteral("새직급"));
                QCOMPARE(d->title->text(), QStringLiteral("데모 등록"));
                QCOMPARE(w.grid()->currentRow(), 0);
            }
            delete d;
        }
        DemoDialog alone;
        // Without a list passed to setup, previous stays disabled.
        alone.setup(DialogMode::Modify, w.keyOfRow(0));
        alone.show();
        QVERIFY(!alone.findChild<QPushButton *>(QStringLiteral("btn_Prev"))->isEnabled());
    }

    // Qt's own buttons speak Korean.
    void qtTextsAreKorean()
    {
        // installKorean is expected to report success before the standard buttons are checked.
        QVERIFY(Ui::installKorean());
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
        QVERIFY2(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("예")), qPrintable(box.button(QMessageBox::Yes)->text()));
        QVERIFY2(box.button(QMessageBox::No)->text().contains(QStringLiteral("아니요")), qPrintable(box.button(QMessageBox::No)->text()));
        QVERIFY2(box.button(QMessageBox::Ok)->text().contains(QStringLiteral("확인")), qPrintable(box.button(QMessageBox::Ok)->text()));
    }

    // A record that is gone when the dialog opens: nothing to save from.
    void goneRecordIsNeverSaved()
    {
        // "99999" is in neither JIC nor DISTRIBU, so loadRecord fails.
        DemoDialog d;
        d.setup(DialogMode::Modify, QStringLiteral("99999"));
        d.show();
        QVERIFY(!d.findChild<QPushButton *>(QStringLiteral("btn_Save"))->isEnabled());
        QVERIFY(!d.loaded());
        d.name->setText(QStringLiteral("유령"));
        // With nothing loaded, save() shows no message and stores nothing.
        d.save();
        QVERIFY(cap.messages.isEmpty());
        QVERIFY(!d.saved());
    }

    // A neighbour deleted by another workstation: the dialog keeps showing
    // the record it showed, under its key and title, the list where it was.
    void nextToAGoneRecordKeepsTheShownOne()
    {
        // Row 1 is deleted inside an open transaction on the main connection, and rolled back
        // after F6.
        DemoList w;
        w.show();
        w.search->click();
        w.grid()->setCurrentRow(0);
        const QString first = w.keyOfRow(0), second = w.keyOfRow(1);
        const QString name = Db::main().scalar(QStringLiteral("SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = :N"), {{QStringLiteral(":N"), first}}).toString();
        auto *d = new DemoDialog(&w);
        d->setup(DialogMode::Modify, first, &w);
        d->show();
        QCOMPARE(d->name->text(), name);
        Connection &c = Db::main();
        c.begin();
        // loadRecord reads through the same connection, so during F6 it sees the next row as gone.
        c.exec(QStringLiteral("DELETE FROM DISTRIBU WHERE D_NO = :N"), {{QStringLiteral(":N"), second}});
        QTest::keyClick(d->name, Qt::Key_F6);
        c.rollback();
        // The dialog keeps the first record, its Modify title and the list's row 0, and next stays
        // enabled for another try.
        QCOMPARE(d->key(), first);
        QCOMPARE(d->name->text(), name);
        QCOMPARE(d->title->text(), QStringLiteral("데모 수정"));
        QCOMPARE(w.grid()->currentRow(), 0);
        QVERIFY(d->findChild<QPushButton *>(QStringLiteral("btn_Next"))->isEnabled());
        delete d;
    }

    // A list whose code lists fail to load still knows its rights (and says
    // what failed).
    void rightsLoadEvenWhenTheListsFail()
    {
        // A plain ListScreen whose only combo loader throws DbError while its list is built.
        ListScreen w(QStringLiteral("FRMDEMO02"), QStringLiteral("데모"), SearchSpec(QStringLiteral("SELECT D_NO FROM DISTRIBU")));
        w.setCriteria({CriteriaField::combo(QStringLiteral("cb_Broken"), QStringLiteral("고장"), []() -> CodeList {
            throw DbError(QStringLiteral("목록을 읽지 못했습니다"));
        })});
        w.commands({Command::Search, Command::Close});
        w.show();
        // The acting user's rights load in full, and the only message is the loader's error text.
        QCOMPARE(w.rights(), QStringLiteral("YYYYYY"));
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("목록을 읽지 못했습니다")});
    }

    // The columns and their captions are there before the first search.
    void headersBeforeTheFirstSearch()
    {
        DemoList w;
        w.show();
        // Before a search the model has no rows but already carries the column captions.
        QAbstractItemModel *m = w.grid()->view()->model();
        QCOMPARE(m->rowCount(), 0);
        QStringList shown;
        QHeaderView *h = w.grid()->view()->horizontalHeader();
        // Captions are read in visual order, and hidden sections such as D_GUBUN are skipped.
        for (int visual = 0; visual < h->count(); ++visual) {
            const int logical = h->logicalIndex(visual);
            if (!h->isSectionHidden(logical))
                shown << m->headerData(logical, Qt::Horizontal).toString();
        }
        QCOMPARE(shown, (QStringList{QStringLiteral("회원번호"), QStringLiteral("회원명"), QStringLiteral("센터"), QStringLiteral("등록일")}));
    }

    void passwordFieldsShowStars()
    {
        Ui::installProgramLook();
        QLineEdit e;
        e.setEchoMode(QLineEdit::Password);
        // After installProgramLook, the style's password character for line edits is '*'.
        QCOMPARE(e.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &e), int('*'));
    }

    void clearInputsKeepsTag10000()
    {
        QWidget w;
        auto *a = new QLineEdit(QStringLiteral("a"), &w);
        auto *kept = new QLineEdit(QStringLiteral("kept"), &w);
        // A widget with property "tag" set to 10000 is left as it is by ClearInputs.
        kept->setProperty("tag", 10000);
        auto *combo = new QComboBox(&w);
        combo->addItems({QStringLiteral("전체"), QStringLiteral("강남센터")});
        combo->setCurrentIndex(1);
        auto *keptCombo = new QComboBox(&w);
        keptCombo->addItems({QStringLiteral("x"), QStringLiteral("y")});
        keptCombo->setCurrentIndex(1);
        keptCombo->setProperty("tag", 10000);
        auto *number = new TNumEdit(&w);
        number->setValue(1234);
        // ClearInputs empties line edits, resets combos to their first item, and sets number edits
        // to 0 in value and text.
        Helpers::ClearInputs(&w);
        QCOMPARE(number->value(), 0.0); // the value as well as the text
        QCOMPARE(number->text(), QStringLiteral("0"));
        QCOMPARE(a->text(), QString());
        QCOMPARE(kept->text(), QStringLiteral("kept"));
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(keptCombo->currentIndex(), 1);
    }

};

// QTEST_MAIN makes the application and runs the slots. The moc include is needed because the
// Q_OBJECT classes live in this .cpp.
QTEST_MAIN(TestScreenKit)
#include "tst_screenkit.moc"
