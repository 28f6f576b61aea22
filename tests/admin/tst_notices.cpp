// The notice screen against a real FTP server started on loopback.
#include "admin/notices.h"
#include "core/appcontext.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"
#include "core/querymodel.h"
#include "schema/schema.h"
#include "server/demodata.h"
#include "testdb.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTableView>
#include <QtTest>

// Tests the notice screen against a real FTP server. initTestCase opens the demo database as main
// and routes every MsgBox message into messages instead of showing it. It also writes one
// attachment into a temporary directory and serves that directory with pyftpdlib on a free
// loopback port. Each slot builds a NoticeScreen from ftp() or a changed copy of it, selects a
// notice, and then either inspects the grids or calls download. The save-file chooser is replaced
// so no dialog appears. messages is cleared before each slot, so the counts checked refer to that
// slot alone.
class TestNotices : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // The directory the FTP server serves. Only N0002_1.pdf is written into it, so any other
    // attachment is missing on the server.
    QTemporaryDir served;
    QProcess ftpd;
    int port = 0;
    QList<MsgBox::Message> messages;

    // Listens on port 0 so the system picks an unused port, then frees it when s goes out of
    // scope. It also supplies a port where nothing listens, for the unreachable-server case.
    static int freePort()
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        return s.serverPort();
    }

    // Matches the user, password and port given to the server's command line in initTestCase;
    // failing cases change a copy of these settings.
    FtpSettings ftp() const
    {
        FtpSettings f;
        f.host = QStringLiteral("127.0.0.1");
        f.port = port;
        f.user = QStringLiteral("ftp_user");
        f.password = QStringLiteral("test-secret");
        f.connectTimeoutMs = 5000;
        return f;
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate::currentDate());
        AppContext().LoginMode = QStringLiteral("1");
        // Each message is recorded and answered with Ok, so confirmations go ahead without a
        // visible box.
        MsgBox::setSink([this](const MsgBox::Message &m) {
            messages << m;
            return QMessageBox::Ok;
        });

        QDir(served.path()).mkpath(QStringLiteral("notice/2026"));
        QFile f(served.filePath(QStringLiteral("notice/2026/N0002_1.pdf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 300000 bytes plus a three-byte marker, 300003 bytes in all; the download test checks
        // both size and marker to show the whole file arrived.
        f.write(QByteArray(300000, 'n') + QByteArray("END"));
        f.close();

        port = freePort();
        ftpd.setProcessChannelMode(QProcess::MergedChannels);
        ftpd.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port), QStringLiteral("-d"), served.path(), QStringLiteral("-u"),
                    QStringLiteral("ftp_user"), QStringLiteral("-P"), QStringLiteral("test-secret")});
        // waitForStarted only shows the process was launched. The check below polls 200 ms
        // connection attempts for up to 10 seconds until the port accepts connections.
        QVERIFY2(ftpd.waitForStarted(), "pyftpdlib (python3-pyftpdlib) is needed");
        auto listening = [this] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(port));
            return probe.waitForConnected(200);
        };
        QTRY_VERIFY_WITH_TIMEOUT(listening(), 10000);
    }
    void cleanupTestCase()
    {
        // The server is killed and reaped before the sink is cleared and the database closed.
        ftpd.kill();
        ftpd.waitForFinished();
        MsgBox::setSink({});
        Db::main().close();
        db.reset();
    }
    void init() { messages.clear(); }

    void todaysNoticesOfThisEdition()
    {
        NoticeScreen s(ftp());
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        // notices 1, 2 and 5 are due; 3 ended yesterday, 4 is for head office only
        QStringList titles;
        for (int r = 0; r < s.notices()->rowCount(); ++r)
            titles << s.notices()->value(r, QStringLiteral("G_TITLE")).toString();
        QCOMPARE(titles, (QStringList{QStringLiteral("센터 운영 매뉴얼 개정"), QStringLiteral("신제품 '누리 기초 3종 세트' 출시"), QStringLiteral("[공지] 연말 정산 일정 안내")}));
        // The footer may be filled in after the rows, so it is waited for rather than compared at
        // once.
        QTRY_COMPARE(s.notices()->footerText(0), QStringLiteral("3 건"));
        QCOMPARE(s.files()->rowCount(), 1); // the newest notice's attachment
        s.notices()->setCurrentRow(1);
        QCOMPARE(s.files()->rowCount(), 2);
        QVERIFY(s.memo()->toPlainText().contains(QStringLiteral("첨부된 상품 설명서")));
        // The shown size, with thousands separators, differs from the 300003-byte served file, so
        // it comes from the database row, not from the server.
        QCOMPARE(s.files()->displayText(0, QStringLiteral("G_FSIZE")), QStringLiteral("482,133"));
    }

    // Enter moves on; only a double click on an attachment downloads it. The
    // window keeps its size.
    void enterMovesOnAndADoubleClickDownloads()
    {
        int asked = 0;
        NoticeScreen::setSaveFileChooser([&](const QString &) {
            ++asked;
            return QString(); // the user cancels the save dialog
        });
        NoticeScreen s(ftp());
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(s.minimumSize(), s.maximumSize());
        s.notices()->setCurrentRow(1);
        s.files()->setCurrentRow(0);
        s.files()->view()->setFocus();
        // Return in the files grid must move focus away without asking for a save path; Return in
        // the notices grid must not ask either.
        QTest::keyClick(s.files()->view(), Qt::Key_Return);
        QCOMPARE(asked, 0);
        QVERIFY(!s.files()->view()->hasFocus());
        QTest::keyClick(s.notices()->view(), Qt::Key_Return);
        QCOMPARE(asked, 0);
        QTableView *v = s.files()->view();
        const QRect cell = v->visualRect(v->model()->index(0, 1));
        // The single click selects the cell first; only the double click that follows may reach
        // the chooser, exactly once.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(asked, 1);
        // Restores the default chooser so later slots do not call a lambda whose captured
        // variables are gone.
        NoticeScreen::setSaveFileChooser({});
    }

    void downloadReplacesTheChosenFileOnlyWhenComplete()
    {
        QTemporaryDir out;
        // A file already at the target lets the test show it is overwritten with the complete
        // download.
        const QString target = out.filePath(QStringLiteral("설명서.pdf"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous content");
        old.close();
        QStringList suggestedNames;
        NoticeScreen::setSaveFileChooser([&](const QString &suggested) {
            suggestedNames << suggested;
            return target;
        });
        NoticeScreen s(ftp());
        s.show();
        s.notices()->setCurrentRow(1);

        s.download(0); // stored on the server
        QVERIFY2(messages.isEmpty(), messages.isEmpty() ? "" : qPrintable(messages.first().text));
        QFile got(target);
        QVERIFY(got.open(QIODevice::ReadOnly));
        QCOMPARE(got.size(), qint64(300003));
        QVERIFY(got.readAll().endsWith("END"));
        got.close();
        QCOMPARE(suggestedNames, QStringList{QStringLiteral("누리기초3종세트_설명서.pdf")});

        // the second attachment is missing on the server: told, nothing half-written
        QFile::remove(target);
        // The target was removed first. After the failed download the directory must hold no
        // files, hidden ones included, so a partial transfer is left neither under the target name
        // nor beside it.
        s.download(1);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().flags & MsgBox::Error);
        QVERIFY(messages.first().text.contains(QStringLiteral("N0002_2.xlsx")));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void unreachableServerOrRefusedLogin()
    {
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("a.pdf"));
        NoticeScreen::setSaveFileChooser([&](const QString &) { return target; });
        // Two failing settings: the right server with a wrong password, and a fresh port with no
        // server. Each must give exactly one message about the attachment server and create no
        // file.
        for (const FtpSettings &f : {[this] { FtpSettings f = ftp(); f.password = QStringLiteral("wrong"); return f; }(),
                                     [this] { FtpSettings f = ftp(); f.port = freePort(); return f; }()}) {
            messages.clear();
            NoticeScreen s(f);
            s.show();
            s.notices()->setCurrentRow(1);
            s.download(0);
            QCOMPARE(messages.size(), 1);
            QVERIFY(messages.first().text.contains(QStringLiteral("첨부파일 서버")));
            QVERIFY(!QFileInfo::exists(target));
        }
    }

    void rowWithoutStoredNameIsNotDownloaded()
    {
        // Blanking G_FDIR leaves this attachment with no stored location. download must then
        // return before asking for a save path and without any message. The change stays in the
        // demo database, and this slot is declared last.
        Db::main().exec(QStringLiteral("UPDATE BM_NOTICE_FILE SET G_FDIR = '' WHERE G_FNAME = '세트구성표.xlsx'"));
        bool asked = false;
        NoticeScreen::setSaveFileChooser([&](const QString &) { asked = true; return QString(); });
        NoticeScreen s(ftp());
        s.show();
        s.notices()->setCurrentRow(1);
        s.download(1);
        QVERIFY(!asked);
        QVERIFY(messages.isEmpty());
    }
};

QTEST_MAIN(TestNotices)
#include "tst_notices.moc"
