// Start-up, login, password change and the main window, offscreen.
#include "core/appcontext.h"
#include "app/login.h"
#include "core/loginlogic.h"
#include "app/mainwindow.h"
#include "kit/msgbox.h"
#include "core/password.h"
#include "kit/screen.h"
#include "app/screenregistry.h"
#include "core/startup.h"
#include "kit/controls.h"
#include "schema/schema.h"
#include "server/demodata.h"
#include "capture.h"
#include "server/backup.h"
#include "admin/backupdialog.h"
#include "modal.h"
#include "testdb.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QAction>
#include <QtTest>

using LoginLogic::Result;

namespace {

// Minimal screen whose only control is a close button captioned with ESC, so tests can open, tab
// and close a screen without building a real one.
class FakeScreen : public ScreenBase
{
public:
    // The one name is passed for both base arguments; the tab tests later compare this name with
    // the sub-window widget's object name and with the tab data.
    FakeScreen(const QString &name, QWidget *parent) : ScreenBase(name, name, parent)
    {
        auto *close = new QPushButton(QStringLiteral("닫기(ESC)"), this);
        close->setObjectName(QStringLiteral("btn_Close"));
        // Registering the button as the close button is what lets Escape on this screen close it
        // in openingTwiceGivesOneWindowAndOneTab.
        setCloseButton(close);
    }
};

// Answers the next modal dialog (login or password change) by filling its fields.
void answerNextDialog(const QStringList &values, bool cancel = false)
{
    // A zero-delay timer runs once the caller has entered exec() or show(), so the callers queue
    // the answer before opening the dialog.
    QTimer::singleShot(0, [=] {
        QWidget *d = QApplication::activeModalWidget();
        // No modal widget yet: the lambda queues itself again and keeps polling until a dialog
        // appears.
        if (!d)
            return answerNextDialog(values, cancel);
        if (cancel) {
            d->findChild<QPushButton *>(QStringLiteral("sbCancel"))->click();
            return;
        }
        const QStringList names{QStringLiteral("edUserID"), QStringLiteral("edPassWord"), QStringLiteral("edPassWord2")};
        // Values fill the fields in order: ID, password, confirmation. Two values answer a login
        // and three a password change. With cancel set, the list is ignored and the dialog's
        // cancel button is pressed.
        for (int i = 0; i < values.size(); ++i)
            d->findChild<TEditColor *>(names.at(i))->setText(values.at(i));
        d->findChild<QPushButton *>(QStringLiteral("sbOk"))->click();
    });
}

} // namespace

class TestFrame : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // Records message boxes raised by the code under test so they do not block the test, and lets
    // a test set the answer a question receives.
    MessageCapture cap;

    // Reads the raw D_PASS column for a member number, so tests can tell a plain stored password
    // from a hash.
    QString storedPassword(const QString &no)
    {
        return Db::main().scalar(QStringLiteral("SELECT D_PASS FROM DISTRIBU WHERE D_NO = :N"), {{QStringLiteral(":N"), no}}).toString();
    }

    // Every screen of the program from here on, two of them stand-ins.
    static void registerEveryScreen()
    {
        // The full registration comes first; the two add calls after it make FRMDIST01 and
        // FRMSALE01 build FakeScreen.
        ScreenRegistry::registerAllScreens();
        ScreenRegistry::add(QStringLiteral("FRMDIST01"), [](QWidget *p) { return new FakeScreen(QStringLiteral("FRMDIST01"), p); });
        ScreenRegistry::add(QStringLiteral("FRMSALE01"), [](QWidget *p) { return new FakeScreen(QStringLiteral("FRMSALE01"), p); });
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        {
            // A separate connection builds the schema and demo data and is closed before
            // initDataModule opens the program's own main connection.
            Connection c = db->open(QStringLiteral("setup"));
            Schema::ensure(c);
            DemoData::load(c, QDate::currentDate());
            // an ordinary member with a password, for the edition filter
            c.exec(QStringLiteral("UPDATE DISTRIBU SET D_UID = 'member50', D_PASS = :P WHERE D_NO = '10050'"),
                   {{QStringLiteral(":P"), Password::hash(QStringLiteral("pw50"))}});
            c.close();
        }
        // Installed before start-up, so any message box raised while the data module loads is
        // captured too.
        cap.install();
        Startup::Options o;
        o.connection = db->settings;
        o.syncClock = false; // never touch the machine's clock in a test
        // An empty string means start-up succeeded; otherwise it holds the message shown to the
        // user (see refusedConnectionShowsTheMessage).
        QCOMPARE(Startup::initDataModule(o), QString());
        // These registrations mirror registerEveryScreen without the full registration, so tests
        // that skip that call still get FakeScreen for these two names.
        ScreenRegistry::add(QStringLiteral("FRMDIST01"), [](QWidget *p) { return new FakeScreen(QStringLiteral("FRMDIST01"), p); });
        ScreenRegistry::add(QStringLiteral("FRMSALE01"), [](QWidget *p) { return new FakeScreen(QStringLiteral("FRMSALE01"), p); });
        // Windows built in tests skip the login on first show. The two tests that exercise it
        // switch this off and set it back at their end.
        MainWindow::setSkipFirstShowing(true);
    }
    void cleanupTestCase()
    {
        MessageCapture::uninstall();
        Db::main().close();
        db.reset();
    }
    void init()
    {
        cap.reset();
        // The throttling rows would otherwise carry failure counts from one test into the next and
        // lock IDs unexpectedly.
        Db::main().exec(QStringLiteral("DELETE FROM LOGIN_FAIL")); // each test's failed logins its own
        // Every test starts in the centre edition with center01 as the logged-in ID; the "other
        // user's id" password-change row depends on that ID.
        AppContext().LoginMode = QStringLiteral("1");
        AppContext().CompanyName = QStringLiteral("누리");
        AppContext().UserId = QStringLiteral("center01");
    }

    // ---- start-up ----

    void dataModuleReadsNameTablesBoxesAndCompany()
    {
        const AppContextData &ctx = AppContext();
        QCOMPARE(ctx.SalesKindItems.size(), 2);
        QCOMPARE(ctx.SalesKindSalesItems.size(), 3);
        QCOMPARE(ctx.ApprovalBoxTitles[1], QStringLiteral("담당"));
        QCOMPARE(ctx.ApprovalBoxNames[5], QStringLiteral("최영진"));
        QCOMPARE(ctx.CompanyFullName, QStringLiteral("(주)누리네트웍스"));
        // Only the upper bound is checked, so an empty address also passes.
        QVERIFY(ctx.LocalIp.size() <= 16);
        QVERIFY(ctx.ProgramDir.endsWith(QLatin1Char('/')));
    }

    void laterSignOffRowWins()
    {
        Connection &c = Db::main();
        // Group 98 holds the sign-off boxes. A second row for box 3 is added with code '03', next
        // to rows coded '6' and 'X1', to see which row wins and that the others do not disturb box
        // 3.
        c.exec(QStringLiteral("INSERT INTO TETCCOD (Q_GCODE, Q_CODE, Q_KNAME, Q_ENAME) VALUES "
                              "('98', '03', '앞', 'A'), ('98', '6', '밖', 'X'), ('98', 'X1', '숫자아님', 'Y')"));
        Startup::readApprovalBoxes(c);
        QCOMPARE(AppContext().ApprovalBoxTitles[3], QStringLiteral("과장")); // "3" sorts after "03"
        c.exec(QStringLiteral("DELETE FROM TETCCOD WHERE Q_GCODE = '98' AND Q_CODE IN ('03', '6', 'X1')"));
        // Deleting the extra rows and reading again puts the context back to the demo boxes for
        // later tests.
        Startup::readApprovalBoxes(c);
    }

    void refusedConnectionShowsTheMessage()
    {
        Startup::Options o;
        o.connection.profile = QStringLiteral("postgres");
        o.connection.host = QStringLiteral("127.0.0.1");
        // Port 1 on the local host is expected to refuse the connection quickly, instead of
        // waiting for a timeout.
        o.connection.port = 1;
        o.connectionName = QStringLiteral("refused");
        // initDataModule may replace the main connection even when it fails. Keeping a copy and
        // setting it back keeps later tests on the test database.
        const Connection keep = Db::main();
        const QString failure = Startup::initDataModule(o);
        Db::setMain(keep);
        QVERIFY(failure.startsWith(QStringLiteral("서버접속실패(전산운영자에게 연락바람).\r\n\r\n")));
        // The fixed prefix is 25 characters, including the two CR-LF pairs. A length above 25
        // proves the driver's own error text follows it.
        QVERIFY(failure.size() > 25);
    }

    // ---- login ----

    void loginByEdition_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("result");
        // In the rows, mode "1" (centre) admits centre heads, closed centres included; mode "2"
        // admits ordinary members; mode "0" admits staff. An ID outside its edition gets NoId
        // rather than WrongPassword. Passwords are case-sensitive.
        QTest::newRow("center head") << QStringLiteral("1") << QStringLiteral("center01") << QStringLiteral("nuri0001") << int(Result::Ok);
        QTest::newRow("closed center's head") << QStringLiteral("1") << QStringLiteral("center05") << QStringLiteral("nuri0005") << int(Result::Ok);
        QTest::newRow("wrong password") << QStringLiteral("1") << QStringLiteral("center01") << QStringLiteral("nuri0002") << int(Result::WrongPassword);
        QTest::newRow("case differs") << QStringLiteral("1") << QStringLiteral("center01") << QStringLiteral("NURI0001") << int(Result::WrongPassword);
        QTest::newRow("unknown id") << QStringLiteral("1") << QStringLiteral("nobody") << QStringLiteral("x") << int(Result::NoId);
        QTest::newRow("ordinary member at the center") << QStringLiteral("1") << QStringLiteral("member50") << QStringLiteral("pw50") << int(Result::NoId);
        QTest::newRow("ordinary member at member edition") << QStringLiteral("2") << QStringLiteral("member50") << QStringLiteral("pw50") << int(Result::Ok);
        QTest::newRow("staff at the center") << QStringLiteral("1") << QStringLiteral("admin") << QStringLiteral("admin1234") << int(Result::NoId);
        QTest::newRow("staff at head office") << QStringLiteral("0") << QStringLiteral("admin") << QStringLiteral("admin1234") << int(Result::Ok);
        QTest::newRow("empty id") << QStringLiteral("1") << QStringLiteral("") << QStringLiteral("") << int(Result::NoId);
    }
    void loginByEdition()
    {
        QFETCH(QString, mode);
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(int, result);
        AppContext().LoginMode = mode;
        // Snapshot taken before the attempt, so a failed login can be shown to leave UserNo and
        // CompanyName untouched.
        const AppContextData before = AppContext();
        QCOMPARE(int(LoginLogic::login(id, password)), result);
        if (result != int(Result::Ok)) {
            QCOMPARE(AppContext().UserNo, before.UserNo);
            QCOMPARE(AppContext().CompanyName, before.CompanyName);
        }
    }

    // Five failures of one ID within ten minutes refuse it for ten minutes,
    // right password or not; a success before that starts the count again;
    // other IDs are untouched; failures further apart never lock.
    void loginThrottling()
    {
        // Wraps login with an optional out-parameter for the minutes left on a lock.
        const auto login = [](const QString &id, const QString &pw, int *left = nullptr) { return LoginLogic::login(id, pw, left); };
        // Four failures stay under the limit of five, and the correct password then succeeds and
        // resets the count.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(login(QStringLiteral("center04"), QStringLiteral("bad")), Result::WrongPassword);
        QCOMPARE(login(QStringLiteral("center04"), QStringLiteral("nuri0004")), Result::Ok);
        // Five fresh failures reach the limit, so the sixth attempt is refused even with the right
        // password.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(login(QStringLiteral("center04"), QStringLiteral("bad")), Result::WrongPassword);
        int left = 0;
        QCOMPARE(login(QStringLiteral("center04"), QStringLiteral("nuri0004"), &left), Result::Locked);
        // A lock set by the fifth failure reports the full 10 minutes left.
        QCOMPARE(left, 10);
        QCOMPARE(LoginLogic::lockedMessage(left), QStringLiteral("로그인에 5번 실패하여 이 아이디는 10분 동안 로그인할 수 없습니다.\r10분 뒤에 다시 하십시오."));
        // center02 has no failures of its own and is unaffected by center04's lock.
        QCOMPARE(login(QStringLiteral("center02"), QStringLiteral("nuri0002")), Result::Ok);
        // an ID that does not exist is counted the same way
        for (int i = 0; i < 5; ++i)
            QCOMPARE(login(QStringLiteral("nobody"), QStringLiteral("x")), Result::NoId);
        QCOMPARE(login(QStringLiteral("nobody"), QStringLiteral("x")), Result::Locked);
        // ten minutes on (the stored times moved back as the clock moves on)
        Connection &c = Db::main();
        // 601 seconds is one more than ten minutes. Moving both stored times back by that much
        // makes the lock expire and the first failure fall outside the window.
        c.exec(QStringLiteral("UPDATE LOGIN_FAIL SET L_UNTIL = L_UNTIL - 601, L_FIRST = L_FIRST - 601"));
        QCOMPARE(login(QStringLiteral("center04"), QStringLiteral("nuri0004")), Result::Ok);
        // A successful login removes the ID's failure rows.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LOGIN_FAIL WHERE L_UID = 'center04'")).toInt(), 0);
        // failures more than ten minutes apart
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(login(QStringLiteral("center04"), QStringLiteral("bad")), Result::WrongPassword);
            // After each failure, the first-failure time is pushed back past the window, so no
            // five failures ever fall within ten minutes. The seventh attempt, with the right
            // password, still succeeds.
            c.exec(QStringLiteral("UPDATE LOGIN_FAIL SET L_FIRST = L_FIRST - 601 WHERE L_UID = 'center04'"));
        }
        QCOMPARE(login(QStringLiteral("center04"), QStringLiteral("nuri0004")), Result::Ok);
    }

    void successfulLoginFillsTheContext()
    {
        QCOMPARE(LoginLogic::login(QStringLiteral("center02"), QStringLiteral("nuri0002")), Result::Ok);
        const AppContextData &ctx = AppContext();
        QCOMPARE(ctx.UserNo, QStringLiteral("10002"));
        QCOMPARE(ctx.UserCenter, QStringLiteral("0002"));
        QCOMPARE(ctx.LoggedIn, QStringLiteral("Y"));
        QCOMPARE(ctx.CompanyName, QStringLiteral("부산센터"));
    }

    void inactiveAndWithdrawnMembersCannotLogIn()
    {
        Connection &c = Db::main();
        // D_USEYN 'N' and then D_DELETE 'Y' each hide the member as though the ID did not exist.
        // Clearing both lets the same credentials in again.
        c.exec(QStringLiteral("UPDATE DISTRIBU SET D_USEYN = 'N' WHERE D_NO = '10003'"));
        QCOMPARE(LoginLogic::login(QStringLiteral("center03"), QStringLiteral("nuri0003")), Result::NoId);
        c.exec(QStringLiteral("UPDATE DISTRIBU SET D_USEYN = 'Y', D_DELETE = 'Y' WHERE D_NO = '10003'"));
        QCOMPARE(LoginLogic::login(QStringLiteral("center03"), QStringLiteral("nuri0003")), Result::NoId);
        c.exec(QStringLiteral("UPDATE DISTRIBU SET D_DELETE = 'N' WHERE D_NO = '10003'"));
        QCOMPARE(LoginLogic::login(QStringLiteral("center03"), QStringLiteral("nuri0003")), Result::Ok);
    }

    void legacyPlainPasswordIsUpgradedOnce()
    {
        Connection &c = Db::main();
        // A plain-text password is written straight into the column, as it would sit in old data.
        c.exec(QStringLiteral("UPDATE DISTRIBU SET D_PASS = 'old1234' WHERE D_NO = '10004'"));
        // A wrong-case attempt must fail and must not rewrite the stored plain value.
        QCOMPARE(LoginLogic::login(QStringLiteral("center04"), QStringLiteral("OLD1234")), Result::WrongPassword);
        QCOMPARE(storedPassword(QStringLiteral("10004")), QStringLiteral("old1234"));
        // The first correct login replaces the plain value with a hash, which the next two checks
        // confirm. The third login proves the hash still accepts the same password.
        QCOMPARE(LoginLogic::login(QStringLiteral("center04"), QStringLiteral("old1234")), Result::Ok);
        const QString stored = storedPassword(QStringLiteral("10004"));
        QVERIFY(Password::isHash(stored));
        QVERIFY(Password::verify(QStringLiteral("old1234"), stored));
        QCOMPARE(LoginLogic::login(QStringLiteral("center04"), QStringLiteral("old1234")), Result::Ok);
    }

    void loginDialogDrivenByKeys()
    {
        LoginDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.L_Bonsa->text(), QStringLiteral("센터 로그인"));
        QVERIFY(d.edUserID->hasFocus());
        QTest::keyClicks(d.edUserID, QStringLiteral("center01"));
        // Return in the ID field moves the focus to the password field instead of submitting.
        QTest::keyClick(d.edUserID, Qt::Key_Return);
        QVERIFY(d.edPassWord->hasFocus());
        QTest::keyClicks(d.edPassWord, QStringLiteral("wrong"));
        QTest::keyClick(d.edPassWord, Qt::Key_Return);
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("비밀번호가 틀립니다.")});
        QCOMPARE(cap.messages.first().caption, QStringLiteral("로그인"));
        QVERIFY(d.isVisible());
        // After a wrong password the dialog stays open with the typed password selected, so
        // retyping replaces it.
        QCOMPARE(d.edPassWord->selectedText(), QStringLiteral("wrong"));
        d.edPassWord->setText(QStringLiteral("nuri0001"));
        QTest::keyClick(d.edPassWord, Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    // ---- password change ----

    void passwordChangeChecksInOrder_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("oldPw");
        QTest::addColumn<QString>("newPw");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        using F = LoginLogic::Field;
        // Rows follow the order of the checks: missing ID, ID other than the logged-in one
        // (center01, set in init), missing old password, missing new password, and only then the
        // old password's correctness. Each row names the field that takes the focus.
        QTest::newRow("no id") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("아이디를 입력하세요.") << int(F::Id);
        QTest::newRow("other user's id") << QStringLiteral("center02") << QStringLiteral("nuri0002") << QStringLiteral("x") << QStringLiteral("로그인한 아이디를 잘못 입력하였습니다.") << int(F::Id);
        QTest::newRow("no old password") << QStringLiteral("center01") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("이전 비밀번호를 입력하세요.") << int(F::OldPassword);
        QTest::newRow("no new password") << QStringLiteral("center01") << QStringLiteral("nuri0001") << QStringLiteral("") << QStringLiteral("새 비밀번호를 입력하세요.") << int(F::NewPassword);
        QTest::newRow("wrong old password") << QStringLiteral("center01") << QStringLiteral("nope") << QStringLiteral("new1") << QStringLiteral("이전 비밀번호가 틀립니다.") << int(F::OldPassword);
    }
    void passwordChangeChecksInOrder()
    {
        QFETCH(QString, id);
        QFETCH(QString, oldPw);
        QFETCH(QString, newPw);
        QFETCH(QString, message);
        QFETCH(int, focus);
        const QString before = storedPassword(QStringLiteral("10001"));
        const LoginLogic::ChangeOutcome o = LoginLogic::changePassword(id, oldPw, newPw);
        QVERIFY(!o.ok);
        QCOMPARE(o.message, message);
        QCOMPARE(int(o.focus), focus);
        // No failing check may touch the stored password.
        QCOMPARE(storedPassword(QStringLiteral("10001")), before);
    }

    void passwordChangeStoresAHash()
    {
        PasswordDialog d;
        // Queued before exec(), so the answer fires inside the dialog's own event loop.
        answerNextDialog({QStringLiteral("center01"), QStringLiteral("nuri0001"), QStringLiteral("newpass01")});
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("비밀번호가 변경되었습니다.")});
        // The success message is shown with an empty caption, unlike the login dialog's errors.
        QCOMPARE(cap.messages.first().caption, QString());
        const QString stored = storedPassword(QStringLiteral("10001"));
        QVERIFY(Password::isHash(stored));
        QCOMPARE(LoginLogic::login(QStringLiteral("center01"), QStringLiteral("newpass01")), Result::Ok);
        // Setting the password back keeps later tests that log in as center01 with nuri0001
        // working.
        QCOMPARE(LoginLogic::changePassword(QStringLiteral("center01"), QStringLiteral("newpass01"), QStringLiteral("nuri0001")).ok, true);
        QCOMPARE(d.edPassWord2->maxLength(), 10);
    }

    // ---- main window ----

    // The embedded database is copied once a day without holding the window;
    // a copy that cannot be made is said in the status bar.
    void dailyBackupAndItsFailure()
    {
        // The daily backup copies a database file, so it only runs against the SQLite engine.
        if (TestDb::engine() != QLatin1String("sqlite"))
            QSKIP("copies of the embedded database file");
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("nuri.db"));
        // Working on a copy in a temporary folder keeps the backups folder out of the real test
        // database's directory.
        QVERIFY(QFile::copy(db->settings.sqlitePath, database));
        {
            MainWindow w;
            w.startDailyBackups(database, 7, 12);
            const QString made = QDir(dir.filePath(QStringLiteral("backups"))).filePath(Backup::dailyName(QDate::currentDate()));
            // The copy runs without holding the window, so the test polls. On success, status
            // panel 6 carries the backup's path as its tooltip and no text.
            QTRY_VERIFY(QFileInfo::exists(made) && w.statusPanel(6)->toolTip() == made);
            QCOMPARE(w.statusPanel(6)->text(), QString());
            QCOMPARE(Backup::problem(made), QString());
        }
        // a file where the folder should be
        QTemporaryDir other;
        const QString blocked = other.filePath(QStringLiteral("nuri.db"));
        QVERIFY(QFile::copy(db->settings.sqlitePath, blocked));
        // An empty file named "backups" takes the folder's place, so the folder cannot be created
        // and the copy fails.
        QFile in(other.filePath(QStringLiteral("backups")));
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.close();
        MainWindow w;
        w.startDailyBackups(blocked, 7, 12);
        // The failure shows in the panel text, with the reason in its tooltip.
        QTRY_COMPARE(w.statusPanel(6)->text(), QStringLiteral("백업 실패 (백업 없음)"));
        QVERIFY(w.statusPanel(6)->toolTip().contains(QStringLiteral("백업 폴더")));
    }

    void menuFollowsTheRegistry()
    {
        MainWindow w;
        auto *dist01 = w.findChild<QAction *>(QStringLiteral("MN_DIST01"));
        auto *cent21 = w.findChild<QAction *>(QStringLiteral("MN_CENT21"));
        auto *cent25 = w.findChild<QAction *>(QStringLiteral("MN_CENT25"));
        QVERIFY(dist01 && cent21 && cent25);
        // FRMDIST01 is registered in initTestCase, so its menu item is enabled.
        QVERIFY(dist01->isEnabled());
        QVERIFY(!cent21->isEnabled()); // screen not built: disabled, never a stub
        QVERIFY(!cent25->isVisible());
        QVERIFY(!w.findChild<QAction *>(QStringLiteral("N_CUST"))->isVisible());
    }

    // 시스템관리 > 백업/복원: a copy made now lists first; a damaged copy is
    // refused before anything closes; a good one, once confirmed, closes the
    // screens, puts the rows back and asks for the login again. On a server
    // the command points at pg_dump.
    void backupAndRestoreFromTheMenu()
    {
        // The backup dialog and restore need the real screens, apart from the two FakeScreen
        // names.
        registerEveryScreen();
        MainWindow w;
        w.show();
        QAction *menu = w.findChild<QAction *>(QStringLiteral("N_CDBACKUP"));
        QVERIFY(menu && menu->isEnabled());
        // Outside SQLite, the menu only shows where server backups are made, and the test ends
        // there.
        if (TestDb::engine() != QLatin1String("sqlite")) {
            menu->trigger();
            QCOMPARE(cap.texts(), QStringList{QStringLiteral("서버의 데이터베이스는 서버에서 pg_dump로 백업합니다.")});
            return;
        }
        const QString folder = Backup::dailyFolder(db->settings.sqlitePath);
        const QString today = QDir(folder).filePath(Backup::dailyName(QDate::currentDate()));
        // Removing today's file means the copy made by F2 is new and must list first.
        QFile::remove(today);
        // One open screen gives a restore something to close, and lets a refused restore be seen
        // to keep it.
        w.OpenScreen(QStringLiteral("FRMDIST01"));
        bool loginAsked = false;
        onModal(QStringLiteral("FRMCDBACKUP"), [&](QDialog *d) {
            auto *b = static_cast<BackupDialog *>(d);
            QTest::keyClick(d, Qt::Key_F2);
            // The copy runs in the background; the test waits for it before reading the list.
            QTRY_VERIFY(!b->backingUp());
            QCOMPARE(b->copies()->value(0, QStringLiteral("B_FILE")).toString(), Backup::dailyName(QDate::currentDate()));
            QCOMPARE(Backup::problem(today), QString());
            // A row inserted after the copy must be gone once the copy is restored.
            Db::main().exec(QStringLiteral("INSERT INTO BANK (B_CODE, B_NAME) VALUES ('ZZ', '백업 뒤')"));
            // a damaged copy: said, nothing closed
            const QString damaged = QDir(folder).filePath(QStringLiteral("damaged.db"));
            QFile f(damaged);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a database");
            f.close();
            // A file that is not a database is refused with a message, before any screen is
            // closed.
            b->restoreFrom(damaged);
            QVERIFY(cap.texts().last().startsWith(QStringLiteral("복원 실패")));
            QCOMPARE(w.screens().size(), 1);
            // the copy made now
            onModal(QStringLiteral("FormPassWord"), [&](QDialog *login) {
                loginAsked = true;
                login->reject();
            });
            // Row 0 is the copy just made; F4 restores it.
            b->copies()->setCurrentRow(0);
            QTest::keyClick(d, Qt::Key_F4);
        });
        // Triggering the menu opens the backup dialog, and the handler above drives it.
        menu->trigger();
        QTRY_VERIFY(loginAsked);
        QVERIFY(w.screens().isEmpty());
        QCOMPARE(Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM BANK WHERE B_CODE = 'ZZ'")).toInt(), 0);
        QVERIFY(cap.texts().contains(QStringLiteral("복원했습니다. 다시 로그인 하십시오.")));
        // Today's backup is removed so it does not affect later runs.
        QFile::remove(today);
    }

    void openingTwiceGivesOneWindowAndOneTab()
    {
        registerEveryScreen();
        MainWindow w;
        w.resize(1200, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.findChild<QAction *>(QStringLiteral("MN_DIST01"))->trigger();
        QWidget *first = w.screens().value(0);
        // A second trigger of the same item must bring back the existing screen, not build
        // another.
        w.findChild<QAction *>(QStringLiteral("MN_DIST01"))->trigger();
        QCOMPARE(w.screens().size(), 1);
        QCOMPARE(w.tabBar()->count(), 1);
        QCOMPARE(w.screens().first(), first);
        QCOMPARE(w.tabBar()->tabText(0), QStringLiteral("회원(HM)등록"));
        // Tab data carries "Tab" plus the screen name; the tab bar uses it to find a tab's screen.
        QCOMPARE(w.tabBar()->tabData(0).toString(), QStringLiteral("TabFRMDIST01"));

        w.OpenScreen(QStringLiteral("FRMSALE01"));
        QCOMPARE(w.tabBar()->count(), 2);
        QCOMPARE(w.tabBar()->currentIndex(), 1);
        // a tab click brings its screen to the front
        emit w.tabBar()->tabBarClicked(0);
        QCOMPARE(w.mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("FRMDIST01"));
        QCOMPARE(w.tabBar()->currentIndex(), 0);

        // closing removes the screen with its frame and its tab; the next
        // screen is the active one, its tab selected, the title no longer
        // naming the closed screen
        QTest::keyClick(w.mdiArea()->activeSubWindow()->widget(), Qt::Key_Escape);
        QTRY_COMPARE(w.tabBar()->count(), 1);
        QTRY_COMPARE(w.screens().size(), 1);
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 1);
        QVERIFY(w.mdiArea()->activeSubWindow());
        QCOMPARE(w.mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("FRMSALE01"));
        QVERIFY2(!w.windowTitle().contains(QStringLiteral("회원(HM)등록")), qPrintable(w.windowTitle()));
        QCOMPARE(w.tabBar()->tabData(0).toString(), QStringLiteral("TabFRMSALE01"));
        QCOMPARE(w.tabBar()->currentIndex(), 0);
        // a tabbed screen closes whole as well
        w.OpenScreen(QStringLiteral("FRMOUT02"));
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 2);
        // Escape is sent to the focused child when there is one, since on a tabbed screen the key
        // is handled below the screen widget.
        QTest::keyClick(w.mdiArea()->activeSubWindow()->widget()->focusWidget() ? w.mdiArea()->activeSubWindow()->widget()->focusWidget()
                                                                                 : w.mdiArea()->activeSubWindow()->widget(),
                        Qt::Key_Escape);
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 1);
        QTRY_COMPARE(w.tabBar()->count(), 1);
        // Closing every sub-window at once must also clear every tab.
        w.mdiArea()->closeAllSubWindows();
        QTRY_COMPARE(w.tabBar()->count(), 0);
        QTRY_COMPARE(w.mdiArea()->subWindowList().size(), 0);
    }

    // 바둑판식 and 계단식 arrange the screens inside the window: the window
    // keeps its size.
    void arrangingKeepsTheWindow()
    {
        registerEveryScreen();
        MainWindow w;
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QStringList screens{QStringLiteral("FRMDIST01"), QStringLiteral("FRMSALE01"), QStringLiteral("FRMOUT02"),
                                  QStringLiteral("FRMACCT01"), QStringLiteral("FRMSALE04"), QStringLiteral("FRMDIST03"),
                                  QStringLiteral("FRMCENT01"), QStringLiteral("FRMCENT02"), QStringLiteral("FRMGOOD01"),
                                  QStringLiteral("FRMOUT06")};
        int opened = 0;
        for (const QString &s : screens)
            opened += w.OpenScreen(s) ? 1 : 0;
        // OpenScreen returns false for a screen it does not open, so at least eight of the ten are
        // required, and the sub-window count must match.
        QVERIFY(opened >= 8);
        QCOMPARE(w.mdiArea()->subWindowList().size(), opened);
        const QSize before = w.size();
        // The work area is taken before arranging; the final tiled layout is checked against it.
        const QRect area = w.mdiArea()->viewport()->rect();
        // The order ends on tiling, so the overlap check after the loop applies to a tiled layout.
        for (const char *how : {"N_Tile", "N_Cascade", "N_Tile"}) {
            w.findChild<QAction *>(QString::fromLatin1(how))->trigger();
            // A short wait lets the arrangement and any resize settle before the sizes are
            // compared.
            QTest::qWait(20);
            QCOMPARE(w.size(), before);
            // no scroll bars: the work area holds what it shows
            QVERIFY(!w.mdiArea()->horizontalScrollBar()->isVisible());
            QVERIFY(!w.mdiArea()->verticalScrollBar()->isVisible());
        }
        // tiled: every screen inside the work area, none over another
        const QList<QMdiSubWindow *> subs = w.mdiArea()->subWindowList();
        for (int i = 0; i < subs.size(); ++i) {
            QVERIFY2(area.contains(subs.at(i)->geometry()), qPrintable(subs.at(i)->widget()->objectName()));
            for (int j = i + 1; j < subs.size(); ++j)
                QVERIFY(!subs.at(i)->geometry().intersects(subs.at(j)->geometry()));
        }
        w.mdiArea()->closeAllSubWindows();
        QTRY_COMPARE(w.tabBar()->count(), 0);
    }

    void firstShowingLogsInShowsDueNoticesAndStartsTheClock()
    {
        // Only the full registration is used here, since the first screen shown after login is
        // FRMDIST03.
        ScreenRegistry::registerAllScreens();
        MainWindow::setSkipFirstShowing(false);
        MainWindow w;
        // Queued before show(), because the login dialog opens on the first showing.
        answerNextDialog({QStringLiteral("center01"), QStringLiteral("nuri0001")});
        bool noticesShown = false;
        QTimer poll;
        // Polls every 50 ms for the notices dialog and closes it with Escape.
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *d = QApplication::activeModalWidget();
            if (d && d->windowTitle() == QStringLiteral("공지사항")) {
                noticesShown = true;
                QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
            }
        });
        poll.start(50);
        w.show();
        QTRY_VERIFY(noticesShown);
        // Panel 5 is the clock; a non-empty text shows it has started.
        QTRY_VERIFY(!w.statusPanel(5)->text().isEmpty());
        // 회원정보 is the first screen after the login
        QTRY_COMPARE(w.windowTitle(), QStringLiteral("누리판매망 - 강남센터 - [회원정보]"));
        QVERIFY(w.findChild<QWidget *>(QStringLiteral("FRMDIST03")));
        QVERIFY(w.isVisible());
        // the clock's panel holds the whole date and time
        QLabel *clock = w.statusPanel(5);
        // The panel must be at least as wide as its text needs, so no part of the date or time is
        // cut off.
        QVERIFY(clock->width() >= clock->fontMetrics().horizontalAdvance(clock->text()));
        // Restores the skip so later tests' windows do not ask for a login.
        MainWindow::setSkipFirstShowing(true);
    }

    // The client area shows its picture, 600 by 375, centred, with its hint.
    void backgroundPictureInTheMiddle()
    {
        MainWindow w;
        w.resize(1000, 700);
        w.show();
        auto *back = w.findChild<QLabel *>(QStringLiteral("Image_Back"));
        QVERIFY(back);
        QCOMPARE(back->size(), QSize(600, 375));
        QCOMPARE(back->toolTip(), QStringLiteral("이미지입니다."));
        QVERIFY(!back->pixmap().isNull());
        const QWidget *area = back->parentWidget();
        // Centring happens after layout, so the test polls until the picture's horizontal centre
        // matches its parent's.
        QTRY_COMPARE(back->geometry().center().x(), area->rect().center().x());
    }

    void cancelledFirstLoginEndsTheProgram()
    {
        MainWindow::setSkipFirstShowing(false);
        MainWindow w;
        QSignalSpy ended(&w, &MainWindow::firstLoginCancelled);
        // Cancelling the very first login emits firstLoginCancelled once and leaves the window
        // hidden.
        answerNextDialog({}, true);
        w.show();
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(!w.isVisible());
        MainWindow::setSkipFirstShowing(true);
    }

    void reloginAsksOnlyWithOpenScreens()
    {
        MainWindow w;
        w.show();
        // no screen open: no question, straight to the login
        answerNextDialog({QStringLiteral("center02"), QStringLiteral("nuri0002")});
        // With no screen open, ReLogin asks nothing and goes straight to the login. The title and
        // panel 3 then show center02's centre and member.
        w.ReLogin();
        QVERIFY(cap.messages.isEmpty());
        QCOMPARE(w.windowTitle(), QStringLiteral("누리판매망 - 부산센터"));
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("박바다(10002)"));

        w.OpenScreen(QStringLiteral("FRMDIST01"));
        // The question defaults to its second button. Answering No keeps the open screen and skips
        // the login.
        cap.answer = QMessageBox::No;
        w.ReLogin();
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("모든화면을 종료합니다.\r저장하지 않은 자료는 취소 됩니다. 계속 하시겠습니까?")});
        QVERIFY(cap.messages.first().flags & MsgBox::DefaultButton2);
        QCOMPARE(w.screens().size(), 1);

        cap.reset();
        // With Yes, the default captured answer, the screens close first. Cancelling the login
        // that follows keeps the previous user, as the UserNo check shows.
        answerNextDialog({}, true); // cancel: the previous user stays
        w.ReLogin();
        QTRY_COMPARE(w.screens().size(), 0);
        QCOMPARE(AppContext().UserNo, QStringLiteral("10002"));
        QTRY_COMPARE(w.tabBar()->count(), 0);
    }
};

// Builds the test executable's main(), which creates the application and runs every private slot
// in order.
QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
