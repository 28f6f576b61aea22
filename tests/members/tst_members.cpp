// The member slice driven offscreen: list, registration with the pickers,
// rename, downline refusal, delete refusals, previous/next, postal codes.
#include "admin/postalcode.h"
#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"
#include "core/password.h"
#include "core/querymodel.h"
#include "core/helpers.h"
#include "app/screenregistry.h"
#include "kit/finddialog.h"
#include "members/memberdialog.h"
#include "members/memberlist.h"
#include "members/memberlogic.h"
#include "schema/schema.h"
#include "server/demodata.h"
#include "server/procedures.h"
#include "capture.h"
#include "exported.h"
#include "modal.h"
#include "testdb.h"
#include "workstations.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QPushButton>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <atomic>


// The member screens driven offscreen, with messages captured instead of shown. Each test starts
// as a center head (see init), and tests that switch rights switch back.
class TestMembers : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // Installed once in initTestCase and emptied before every test. Tests read its texts and
    // flags, and set its answer for questions.
    MessageCapture cap;

    Connection &c() { return Db::main(); }
    // Returns the first column of the first row as text. Count queries therefore come back as
    // text, for example "0".
    QString value(const QString &sql, const Params &p = {}) { return c().scalar(sql, p).toString(); }

private slots:
    // Screens are registered before any test opens one, and the capture is installed before any
    // message can be raised.
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate::currentDate());
        ScreenRegistry::registerAllScreens();
        cap.install();
    }
    void cleanupTestCase()
    {
        // The capture is removed before the database is closed, mirroring the set-up order in
        // reverse.
        MessageCapture::uninstall();
        Db::main().close();
        db.reset();
    }
    void init()
    {
        // Messages left over from the previous test are cleared, and the user goes back to a
        // center head in case a test switched it.
        cap.reset();
        actAsCenterHead();
    }

    // ---- the procedure ----

    void downlineCheck_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("recommender");
        QTest::addColumn<int>("result");
        QTest::newRow("itself") << QStringLiteral("10001") << QStringLiteral("10001") << 1;
        QTest::newRow("own downline") << QStringLiteral("10001") << QStringLiteral("") << 1; // filled in below
        QTest::newRow("own upline") << QStringLiteral("") << QStringLiteral("10001") << 0;
        QTest::newRow("the company") << QStringLiteral("10001") << QStringLiteral("10000") << 0;
        QTest::newRow("another center's head") << QStringLiteral("10001") << QStringLiteral("10002") << 0;
    }
    void downlineCheck()
    {
        QFETCH(QString, member);
        QFETCH(QString, recommender);
        QFETCH(int, result);
        // a member two levels below 10001
        const QString grandChild = value(QStringLiteral(
            "SELECT MIN(B.D_NO) FROM DISTRIBU A JOIN DISTRIBU B ON B.P_NO = A.D_NO WHERE A.P_NO = '10001'"));
        QVERIFY(!grandChild.isEmpty());
        if (recommender.isEmpty())
            recommender = grandChild;
        if (member.isEmpty())
            member = grandChild;
        QCOMPARE(Procedures::IS_EXIST_LINE_PNO(c(), member, recommender), result);
    }

    // Two rows recommend each other, so walking up from either never reaches the top. The
    // procedure must still end: 10001 is outside the loop (0), and C0001's recommender is C0002,
    // so C0001 lies below C0002 (1).
    void cycleInStoredDataEnds()
    {
        c().exec(QStringLiteral("INSERT INTO DISTRIBU (D_NO, D_GUBUN, D_NAME_H, P_NO) VALUES "
                                "('C0001', '2', '순환1', 'C0002'), ('C0002', '2', '순환2', 'C0001')"));
        QCOMPARE(Procedures::IS_EXIST_LINE_PNO(c(), QStringLiteral("10001"), QStringLiteral("C0001")), 0);
        QCOMPARE(Procedures::IS_EXIST_LINE_PNO(c(), QStringLiteral("C0002"), QStringLiteral("C0001")), 1);
        // The loop rows are removed so that later downline walks do not meet them.
        c().exec(QStringLiteral("DELETE FROM DISTRIBU WHERE D_NO IN ('C0001', 'C0002')"));
    }

    // ---- list ----

    void centerUserSeesOnlyOwnCenterNever10000()
    {
        MemberList w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A center user cannot choose the center, so the combo stays disabled.
        QVERIFY(!w.findChild<TComboBoxQel *>(QStringLiteral("cb_Center"))->isEnabled());
        QTest::keyClick(w.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F5);
        const int expected = c().scalar(QStringLiteral(
            "SELECT COUNT(*) FROM DISTRIBU WHERE D_GUBUN > '0' AND D_NO <> '10000' AND D_CENTER = '0001'")).toInt();
        // QTRY waits for the footer. %L1 formats the count with the locale's digit grouping, so
        // 1234 shows as "1,234 건" where the separator is a comma.
        QTRY_COMPARE(w.grid()->footerText(5), QStringLiteral("%L1 건").arg(expected));
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            QCOMPARE(w.grid()->value(r, QStringLiteral("D_CENTER")).toString(), QStringLiteral("0001"));
        w.findChild<TEditColor *>(QStringLiteral("edt_Code"))->setText(QStringLiteral("10000"));
        QTest::keyClick(w.findChild<TEditColor *>(QStringLiteral("edt_Code")), Qt::Key_Return);
        // 10000 is never listed, even when asked for by number.
        QCOMPARE(w.grid()->rowCount(), 0);
        w.findChild<TEditColor *>(QStringLiteral("edt_Code"))->setText(QStringLiteral("10002")); // another center's member
        w.search();
        QCOMPARE(w.grid()->rowCount(), 0);
        // registration period, both ends included
        w.findChild<TEditColor *>(QStringLiteral("edt_Code"))->clear();
        const QString day = value(QStringLiteral("SELECT MAX(D_DATE) FROM DISTRIBU WHERE D_CENTER = '0001' AND D_NO <> '10000'"));
        // D_DATE is stored as eight digits. Slashes go after the fourth and sixth digits to match
        // the date edits.
        w.findChild<TEditColor *>(QStringLiteral("edt_Date1"))->setText(day.left(4) + QLatin1Char('/') + day.mid(4, 2) + QLatin1Char('/') + day.mid(6, 2));
        w.findChild<TEditColor *>(QStringLiteral("edt_Date2"))->setText(w.findChild<TEditColor *>(QStringLiteral("edt_Date1"))->text());
        w.search();
        QVERIFY(w.grid()->rowCount() >= 1);
        // The same day at both ends still finds the member registered that day, so both bounds are
        // inclusive.
        QCOMPARE(w.grid()->value(0, QStringLiteral("D_DATE")).toString(), day);
    }

    // 회원(HM)등록 shows and exports every resident number with the digits
    // after the seventh hidden; the stored numbers stay whole.
    void residentNumbersMasked()
    {
        MemberList w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.search();
        QTRY_VERIFY(w.grid()->rowCount() > 0);
        int whole = 0;
        for (int r = 0; r < w.grid()->rowCount(); ++r) {
            const QString stored = value(QStringLiteral("SELECT D_IDNO FROM DISTRIBU WHERE D_NO = :N"),
                                         {{QStringLiteral(":N"), w.grid()->value(r, QStringLiteral("D_NO"))}});
            // The model keeps the stored number. Only the displayed text is masked.
            QCOMPARE(w.grid()->value(r, QStringLiteral("D_IDNO")).toString(), stored);
            const QString shown = w.grid()->displayText(r, QStringLiteral("D_IDNO"));
            // Only numbers of the six-digit, dash, seven-digit form are checked. For example,
            // "990101-2000010" shows as "990101-2******", keeping the first eight characters.
            if (QRegularExpression(QStringLiteral("^\\d{6}-\\d{7}$")).match(stored).hasMatch()) {
                ++whole;
                QCOMPARE(shown, stored.left(8) + QStringLiteral("******"));
            }
        }
        // At least one well-formed number must have been checked, or the loop would prove nothing.
        QVERIFY(whole > 0);
        const QString first = w.grid()->value(0, QStringLiteral("D_IDNO")).toString();

        // 엑셀: read back, no whole number in it
        ExportCatch exported;
        w.button(Command::Excel)->click();
        QCOMPARE(exported.opened.size(), 1);
        const Sheet sheet = exported.sheet();
        int at = -1;
        // Row 1 of the sheet holds the headers, so the loop finds the column headed 주민번호.
        for (int c = 1; c <= sheet.rows.first().size(); ++c)
            if (sheet.text(1, c) == QStringLiteral("주민번호"))
                at = c;
        QVERIFY(at > 0);
        QCOMPARE(sheet.text(2, at), Helpers::MaskResidentNo(first));
        // No data row may hold thirteen digits, with or without the dash.
        for (int r = 2; r < sheet.rows.size(); ++r)
            QVERIFY2(!QRegularExpression(QStringLiteral("\\d{6}-?\\d{7}")).match(sheet.text(r, at)).hasMatch(), qPrintable(sheet.text(r, at)));
    }

    // The member dialog shows the number whole only with the modify right on
    // members; without it the masked form is read-only, and the stored
    // number is what every check sees.
    void dialogShowsTheNumberWholeOnlyWithTheModifyRight()
    {
        const QString stored = value(QStringLiteral("SELECT D_IDNO FROM DISTRIBU WHERE D_NO = '10010'"));
        QVERIFY(stored.size() == 14);
        // The same dialog is opened twice, first with the modify right (P_MYN Y) on FRMDIST01 and
        // then without it.
        for (const char *modify : {"Y", "N"}) {
            actAsHeadOffice({QStringLiteral("FRMDIST01")});
            c().exec(QStringLiteral("UPDATE TAUTHOR SET P_MYN = :M WHERE R_CODE = '10000' AND P_CODE = 'FRMDIST01'"),
                     {{QStringLiteral(":M"), QString::fromLatin1(modify)}});
            MemberDialog d;
            d.setup(DialogMode::View, QStringLiteral("10010"));
            d.show();
            auto *e = d.findChild<QLineEdit *>(QStringLiteral("edt_IdNo"));
            QVERIFY(e);
            if (QByteArray(modify) == "Y") {
                QCOMPARE(e->text(), stored);
                QVERIFY(!e->isReadOnly());
            } else {
                QCOMPARE(e->text(), Helpers::MaskResidentNo(stored));
                QVERIFY(e->isReadOnly());
            }
        }
        // Restores the center head, because the loop left the user as head office.
        actAsCenterHead();
    }

    void hostileCriteriaFindNothing()
    {
        MemberList w;
        w.show();
        // A LIKE wildcard, a quoted condition, the single-character wildcard and a character
        // outside the basic plane. Each one must match nothing and raise no message.
        for (const QString &t : {QStringLiteral("%"), QStringLiteral("' OR 1=1 --"), QStringLiteral("_"), QStringLiteral("😀")}) {
            w.findChild<TEditColor *>(QStringLiteral("edt_Name"))->setText(t);
            w.findChild<TEditColor *>(QStringLiteral("edt_Uid"))->setText(t);
            w.search();
            QCOMPARE(w.grid()->rowCount(), 0);
        }
        QVERIFY(cap.messages.isEmpty());
    }

    // ---- registration through the pickers ----

    void registerWithPickedRecommenderAndNewAddress()
    {
        MemberList w;
        w.show();
        w.search();
        // The number the dialog will propose is read before the list opens it, so the dialog's
        // edit and the saved row can both be compared with it.
        const QString expectedNo = MemberLogic::proposeNumber(c());
        const QString recommender = value(QStringLiteral("SELECT MIN(D_NO) FROM DISTRIBU WHERE D_CENTER = '0001' AND D_NO > '10005'"));
        const QString recName = value(QStringLiteral("SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = :N"), {{QStringLiteral(":N"), recommender}});

        // The handler runs when the dialog opens. The nested onModal handlers are registered
        // before the keys that open their dialogs.
        onModal(QStringLiteral("FRMDIST01A"), [&](QDialog *dd) {
            auto *d = static_cast<MemberDialog *>(dd);
            QCOMPARE(d->findChild<TEditColor *>(QStringLiteral("edt_No"))->text(), expectedNo);
            QVERIFY(!d->findChild<TComboBoxQel *>(QStringLiteral("cb_Center"))->isEnabled());
            // the member look-up: several matches open FIND_DT, searched already
            onModal(QStringLiteral("FIND_DT"), [&](QDialog *f) {
                auto *fd = static_cast<FindDialog *>(f);
                QVERIFY(fd->model()->rowCount() >= 1);
                auto *center = f->findChild<TComboBoxQel *>(QStringLiteral("cb_Center"));
                QVERIFY(!center->isEnabled());
                for (int r = 0; r < fd->grid()->rowCount(); ++r)
                    if (fd->grid()->value(r, QStringLiteral("D_NO")).toString() == recommender)
                        fd->grid()->setCurrentRow(r);
                // F7 in the picker returns the current row, which the loop above moved to the
                // chosen recommender.
                QTest::keyClick(fd->grid()->view(), Qt::Key_F7);
            });
            // Only the first character of the name is typed, so several members match and the
            // picker opens.
            d->findChild<TEditColor *>(QStringLiteral("edt_PNo"))->setText(recName.left(1));
            QTest::keyClick(d->findChild<TEditColor *>(QStringLiteral("edt_PNo")), Qt::Key_Return);
            QCOMPARE(d->findChild<TEditColor *>(QStringLiteral("edt_PNo"))->text(), recommender);
            QCOMPARE(d->findChild<TEditColor *>(QStringLiteral("edt_PName"))->text(), recName);

            d->findChild<TEditColor *>(QStringLiteral("edt_Name"))->setText(QStringLiteral("신입회원"));
            d->findChild<TMaskEditQel *>(QStringLiteral("edt_IdNo"))->setStoredText(QStringLiteral("990101-2000010"));
            // Enter on the resident number fills the gender and the birthday from its digits.
            QTest::keyClick(d->findChild<TMaskEditQel *>(QStringLiteral("edt_IdNo")), Qt::Key_Return); // gender and birthday from the number
            QVERIFY(d->findChild<QRadioButton *>(QStringLiteral("rb_Female"))->isChecked());
            QCOMPARE(d->findChild<TEditColor *>(QStringLiteral("edt_Birth"))->text(), QStringLiteral("1999/01/01"));
            d->findChild<TEditColor *>(QStringLiteral("edt_Uid"))->setText(QStringLiteral("newbie01"));
            d->findChild<TEditColor *>(QStringLiteral("edt_Pass"))->setText(QStringLiteral("pw1234"));
            // the address look-up: register a new postal code from FIND_ADDR
            onModal(QStringLiteral("FIND_ADDR"), [&](QDialog *f) {
                onModal(QStringLiteral("FRMCDADDRA"), [&](QDialog *p) {
                    auto *pd = static_cast<PostalCodeDialog *>(p);
                    pd->findChild<TMaskEditQel *>(QStringLiteral("edt_Code"))->setStoredText(QStringLiteral("123-456"));
                    pd->findChild<TEditColor *>(QStringLiteral("edt_Addr1"))->setText(QStringLiteral("세종특별자치시"));
                    pd->findChild<TEditColor *>(QStringLiteral("edt_Addr2"))->setText(QStringLiteral("한누리대로"));
                    pd->findChild<TEditColor *>(QStringLiteral("edt_Addr3"))->setText(QStringLiteral("새롬동"));
                    // F2 saves the new postal code. The address picker then returns it to the
                    // member dialog.
                    QTest::keyClick(pd->findChild<TEditColor *>(QStringLiteral("edt_Addr1")), Qt::Key_F2);
                });
                QTest::keyClick(f->findChild<QWidget *>(QStringLiteral("edt_Addr3")), Qt::Key_F2);
            });
            // F1 on the address opens FIND_ADDR, whose handler above registers and picks the new
            // code.
            QTest::keyClick(d->findChild<TEditColor *>(QStringLiteral("edt_Addr1")), Qt::Key_F1);
            QCOMPARE(d->findChild<TMaskEditQel *>(QStringLiteral("edt_Post"))->storedText(), QStringLiteral("123-456"));
            // The three address parts are joined with single spaces into one field.
            QCOMPARE(d->findChild<TEditColor *>(QStringLiteral("edt_Addr1"))->text(), QStringLiteral("세종특별자치시 한누리대로 새롬동"));
            cap.messages.clear();
            QTest::keyClick(d->findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{QStringLiteral("자료가 등록되었습니다.")});
            // After the save the dialog stays open, proposing the number after the one just used.
            QCOMPARE(d->findChild<TEditColor *>(QStringLiteral("edt_No"))->text(), QString::number(expectedNo.toInt() + 1)); // the next number is proposed
            d->reject();
        });
        // F2 on the list opens the new-member dialog, and its handler runs inside this call.
        QTest::keyClick(w.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);

        QSqlQuery q = c().exec(QStringLiteral("SELECT * FROM DISTRIBU WHERE D_NO = :N"), {{QStringLiteral(":N"), expectedNo}});
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("D_NAME_H")).toString(), QStringLiteral("신입회원"));
        QCOMPARE(q.value(QStringLiteral("P_NO")).toString(), recommender);
        QCOMPARE(q.value(QStringLiteral("S_NAME_H")).toString(), recName);
        QCOMPARE(q.value(QStringLiteral("D_CENTER")).toString(), QStringLiteral("0001"));
        // D_MALE is "2" for the female choice that came from the resident number.
        QCOMPARE(q.value(QStringLiteral("D_MALE")).toString(), QStringLiteral("2"));
        QCOMPARE(q.value(QStringLiteral("D_POST")).toString(), QStringLiteral("123-456"));
        QCOMPARE(q.value(QStringLiteral("D_GUBUN")).toString(), QStringLiteral("2"));
        QVERIFY(Password::verify(QStringLiteral("pw1234"), q.value(QStringLiteral("D_PASS")).toString()));
        // The stored password is a hash, not the typed text, and it is verified against the typed
        // text on the line above.
        QCOMPARE(q.value(QStringLiteral("D_PASS")).toString().startsWith(QLatin1String("$argon2")), true);
        // Releases the open result before further statements run on the same connection.
        q.finish();
        // the new postal entry got its own key
        QCOMPARE(value(QStringLiteral("SELECT ADDR FROM ADDR WHERE CODE = '123-456'")), QStringLiteral("세종특별자치시 한누리대로 새롬동"));
        // The list searched again after the dialog closed.
        QVERIFY(w.grid()->rowCount() > 0); // searched again
    }

    void validationMessagesInOrder()
    {
        MemberDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        // Waits for the window to be active so that focus checks such as hasFocus below are
        // meaningful.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
        QCOMPARE(cap.texts().last(), QStringLiteral("추천No를 입력하세요."));
        // A refusal also puts the focus on the field it names.
        QVERIFY(d.findChild<TEditColor *>(QStringLiteral("edt_PNo"))->hasFocus());
        d.findChild<TEditColor *>(QStringLiteral("edt_PNo"))->setText(QStringLiteral("10001"));
        // 10001 matches one member only, so Enter fills the name without opening the picker.
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_PNo")), Qt::Key_Return); // unique: no picker
        QCOMPARE(d.findChild<TEditColor *>(QStringLiteral("edt_PName"))->text(), QStringLiteral("김하늘"));
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
        QCOMPARE(cap.texts().last(), QStringLiteral("회원명을 입력하세요."));
        d.findChild<TEditColor *>(QStringLiteral("edt_Name"))->setText(QStringLiteral("홍길동"));
        d.findChild<TEditColor *>(QStringLiteral("edt_Uid"))->setText(QStringLiteral("abc"));
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
        QCOMPARE(cap.texts().last(), QStringLiteral("로그인ID를 4자이상 입력하세요."));
        d.findChild<TEditColor *>(QStringLiteral("edt_Uid"))->setText(QStringLiteral("center02"));
        d.findChild<TEditColor *>(QStringLiteral("edt_Pass"))->setText(QStringLiteral("12"));
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
        QCOMPARE(cap.texts().last(), QStringLiteral("비밀번호를 4자이상 입력하세요."));
        d.findChild<TEditColor *>(QStringLiteral("edt_Pass"))->setText(QStringLiteral("1234"));
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
        // The duplicate login id is reported only after both lengths have passed.
        QCOMPARE(cap.texts().last(), QStringLiteral("로그인ID가 중복입니다."));
        // login unticked: an empty id and password are accepted; over-long text is refused by name
        d.findChild<QCheckBox *>(QStringLiteral("chk_UseYn"))->setChecked(false);
        d.findChild<TEditColor *>(QStringLiteral("edt_Uid"))->clear();
        d.findChild<TEditColor *>(QStringLiteral("edt_Pass"))->clear();
        // Forty-one syllables are too long for the address, and the refusal names the field by its
        // label.
        d.findChild<TEditColor *>(QStringLiteral("edt_Addr1"))->setText(QString(41, QChar(0xAC00)));
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
        QVERIFY2(cap.texts().last().contains(QStringLiteral("주소(동)")), qPrintable(cap.texts().last()));
        QVERIFY(d.findChild<TEditColor *>(QStringLiteral("edt_Addr1"))->hasFocus());
        d.findChild<TEditColor *>(QStringLiteral("edt_Addr1"))->setText(QStringLiteral("서울"));
        d.findChild<TEditColor *>(QStringLiteral("edt_Name"))->setText(QStringLiteral("홍😀"));
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
        QVERIFY(cap.texts().last().contains(QStringLiteral("쓸 수 없는 문자")));
        // a wrong check digit can be saved after Yes; a duplicate resident number lists its holder
        d.findChild<TEditColor *>(QStringLiteral("edt_Name"))->setText(QStringLiteral("홍길동"));
        const QString holder = value(QStringLiteral("SELECT D_IDNO FROM DISTRIBU WHERE D_NO = '10010'"));
        d.findChild<TMaskEditQel *>(QStringLiteral("edt_IdNo"))->setStoredText(holder);
        // The duplicate notice is a question. Answering No ends the save, and the notice lists the
        // holder's number followed by "(".
        cap.answer = QMessageBox::No;
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
        QVERIFY2(cap.texts().last().contains(QStringLiteral("10010(")), qPrintable(cap.texts().last()));
        QVERIFY(cap.texts().last().contains(QStringLiteral("주민번호가 중복입니다.")));
        QVERIFY(!d.saved());
    }

    void typedCenterAndBankNamesMustExist()
    {
        // Head-office mode enables the center combo, so the center must be typed or chosen.
        AppContext().LoginMode = QStringLiteral("0"); // head office: the center can be chosen
        MemberDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        d.findChild<TEditColor *>(QStringLiteral("edt_PNo"))->setText(QStringLiteral("10001"));
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_PNo")), Qt::Key_Return);
        d.findChild<TEditColor *>(QStringLiteral("edt_Name"))->setText(QStringLiteral("홍길동"));
        d.findChild<QCheckBox *>(QStringLiteral("chk_UseYn"))->setChecked(false);
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
        QCOMPARE(cap.texts().last(), QStringLiteral("센터를 선택하세요."));
        d.findChild<TComboBoxQel *>(QStringLiteral("cb_Center"))->setEditText(QStringLiteral("없는센터"));
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
        QCOMPARE(cap.texts().last(), QStringLiteral("센터명을 정확히 입력하세요."));
        d.findChild<TComboBoxQel *>(QStringLiteral("cb_Center"))->setEditText(QStringLiteral("부산센터"));
        d.findChild<TComboBoxQel *>(QStringLiteral("cb_Bank"))->setEditText(QStringLiteral("없는은행"));
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
        QCOMPARE(cap.texts().last(), QStringLiteral("은행명을 정확히 입력하세요."));
        d.findChild<TComboBoxQel *>(QStringLiteral("cb_Bank"))->setEditText(QStringLiteral("국민은행"));
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
        QCOMPARE(cap.texts().last(), QStringLiteral("자료가 등록되었습니다."));
        // The typed center name settled to 0002 and the typed bank name to 04. || concatenates in
        // both database dialects.
        QCOMPARE(value(QStringLiteral("SELECT D_CENTER || '/' || B_CODE FROM DISTRIBU WHERE D_NAME_H = '홍길동' AND D_CENTER = '0002'")),
                 QStringLiteral("0002/04"));
    }

    // Enter in a typing combo never makes the typed text an item: an unknown
    // bank is refused at Enter and again at the save.
    void typedNamesNeverBecomeItems()
    {
        MemberDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        auto *bank = d.findChild<TComboBoxQel *>(QStringLiteral("cb_Bank"));
        const int items = bank->count();
        bank->setFocus();
        bank->setEditText(QStringLiteral("없는은행"));
        // Enter must not add the typed text as an item, and the refusal comes at once.
        QTest::keyClick(bank->lineEdit(), Qt::Key_Return);
        QCOMPARE(bank->count(), items);
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("이름을 정확히 입력하세요.")});
        QCOMPARE(bank->currentText(), QStringLiteral("없는은행"));
        // Either no key is chosen, or the chosen item is some other bank. The typed name never has
        // an item of its own.
        QVERIFY(bank->GetItemKey().isEmpty() || bank->itemText(bank->currentIndex()) != QStringLiteral("없는은행"));
    }

    // After a new member is saved the dialog clears for the next one, but the
    // business fields keep what they hold.
    void businessFieldsSurviveTheClearing()
    {
        MemberList w; // opened from the list: it stays open for the next member
        w.show();
        MemberDialog d;
        // With the list as parent, the dialog stays open after the save and clears itself for the
        // next member.
        d.setup(DialogMode::New, QString(), &w);
        d.show();
        auto *pno = d.findChild<TEditColor *>(QStringLiteral("edt_PNo"));
        pno->setText(QStringLiteral("10001"));
        QTest::keyClick(pno, Qt::Key_Return);
        d.findChild<TEditColor *>(QStringLiteral("edt_Name"))->setText(QStringLiteral("사업회원"));
        d.findChild<QCheckBox *>(QStringLiteral("chk_UseYn"))->setChecked(false);
        d.findChild<TEditColor *>(QStringLiteral("edt_CoName"))->setText(QStringLiteral("누리상사"));
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
        QCOMPARE(cap.texts().last(), QStringLiteral("자료가 등록되었습니다."));
        QCOMPARE(d.findChild<TEditColor *>(QStringLiteral("edt_Name"))->text(), QString());
        // The business name survives the clearing, while the member's name is emptied.
        QCOMPARE(d.findChild<TEditColor *>(QStringLiteral("edt_CoName"))->text(), QStringLiteral("누리상사"));
        QCOMPARE(value(QStringLiteral("SELECT D_CO_NAME FROM DISTRIBU WHERE D_NAME_H = '사업회원'")), QStringLiteral("누리상사"));
    }

    // Every field shows its label, and a hidden criterion leaves none behind.
    void labelsBelongToShownFields()
    {
        MemberDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        auto *center = d.findChild<QLabel *>(QStringLiteral("L_P_CENAME"));
        // The recommender's center label exists and is visible.
        QVERIFY(center && center->isVisible());
        // the recommender's center is named by its role; the member's own is 센 터 명
        QCOMPARE(center->text(), QStringLiteral("추천인센터"));
        QCOMPARE(d.findChild<QLabel *>(QStringLiteral("L_D_CENTER"))->text(), QStringLiteral("센 터 명"));
        bool checked = false;
        onModal(QStringLiteral("FIND_DT"), [&](QDialog *f) {
            for (QLabel *l : f->findChildren<QLabel *>())
                QVERIFY2(!(l->isVisible() && l->text() == QStringLiteral("회원구분")), "orphan label");
            checked = true;
            f->reject();
        });
        // Opens the member picker with empty text. The handler checks that no visible 회원구분 label
        // remains without its hidden criterion.
        Lookup::FindMember(QString());
        QVERIFY(checked);
    }

    // A double click on 주소(동) opens the address look-up, as F1 does.
    void doubleClickOnTheAddressLooksUp()
    {
        MemberDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        bool asked = false;
        onModal(QStringLiteral("FIND_ADDR"), [&](QDialog *f) {
            asked = true;
            f->reject();
        });
        auto *addr = d.findChild<TEditColor *>(QStringLiteral("edt_Addr1"));
        QTest::mouseDClick(addr, Qt::LeftButton);
        // QTRY waits in case the look-up opens after the double click returns.
        QTRY_VERIFY(asked);
    }

    void renameRefreshesNamesDownstream()
    {
        const QString head = QStringLiteral("10003");
        MemberDialog d;
        d.setup(DialogMode::Modify, head);
        d.show();
        QCOMPARE(d.findChild<TEditColor *>(QStringLiteral("edt_Name"))->text(), QStringLiteral("이산들"));
        // The password is never loaded into the edit, so a save with the field left empty must
        // keep the stored hash.
        QVERIFY(d.findChild<TEditColor *>(QStringLiteral("edt_Pass"))->text().isEmpty()); // the password is never shown
        const QString storedPass = value(QStringLiteral("SELECT D_PASS FROM DISTRIBU WHERE D_NO = :N"), {{QStringLiteral(":N"), head}});
        d.findChild<TEditColor *>(QStringLiteral("edt_Name"))->setText(QStringLiteral("이산들바람"));
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
        QCOMPARE(cap.texts().last(), QStringLiteral("자료가 수정되었습니다."));
        // Every direct recommendee's P_NAME_H copy now holds the new name.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU WHERE P_NO = :N AND P_NAME_H <> '이산들바람'"), {{QStringLiteral(":N"), head}}), QStringLiteral("0"));
        // Rows whose S_NO is 10003 got the new name in S_NAME_H as well.
        QVERIFY(value(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU WHERE S_NO = :N AND S_NAME_H = '이산들바람'"), {{QStringLiteral(":N"), head}}).toInt() > 0);
        // an empty password field kept the stored password
        QCOMPARE(value(QStringLiteral("SELECT D_PASS FROM DISTRIBU WHERE D_NO = :N"), {{QStringLiteral(":N"), head}}), storedPass);
        // D_UDATE is filled by the modify.
        QVERIFY(!value(QStringLiteral("SELECT D_UDATE FROM DISTRIBU WHERE D_NO = :N"), {{QStringLiteral(":N"), head}}).isEmpty());
    }

    void downlineRecommenderIsRefused()
    {
        const QString child = value(QStringLiteral("SELECT MIN(D_NO) FROM DISTRIBU WHERE P_NO = '10001' AND D_NO <> '10001'"));
        MemberDialog d;
        d.setup(DialogMode::Modify, QStringLiteral("10001"));
        d.show();
        // A direct recommendee of 10001 is chosen as 10001's own recommender.
        d.findChild<TEditColor *>(QStringLiteral("edt_PNo"))->setText(child);
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_PNo")), Qt::Key_Return);
        // The number matches one member only, so Enter keeps it as typed.
        QCOMPARE(d.findChild<TEditColor *>(QStringLiteral("edt_PNo"))->text(), child);
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
        QCOMPARE(cap.texts().last(), QStringLiteral("추천인 변경에 문제가 있습니다.\r\n하부의 추천인을 선택했습니다."));
        // The refusal is shown as a warning, and 10001's stored recommender stays 10000.
        QVERIFY(cap.messages.last().flags & MsgBox::Warning);
        QCOMPARE(value(QStringLiteral("SELECT P_NO FROM DISTRIBU WHERE D_NO = '10001'")), QStringLiteral("10000"));
    }

    void deleteRefusalsInOrder()
    {
        MemberList w;
        w.show();
        auto select = [&](const QString &no) {
            w.findChild<TEditColor *>(QStringLiteral("edt_Code"))->setText(no);
            w.search();
            QCOMPARE(w.grid()->rowCount(), 1);
        };
        // A member of center 0001 with sales, other than 10001.
        const QString seller = value(QStringLiteral("SELECT MIN(O_DNO) FROM SSOMT WHERE O_CENCODE = '0001' AND O_DNO <> '10001'"));
        // A member with recommendees and no sales, so only the recommendation check can refuse it.
        const QString recommends = value(QStringLiteral(
            "SELECT MIN(A.D_NO) FROM DISTRIBU A WHERE A.D_CENTER = '0001' AND A.D_NO > '10005' AND EXISTS "
            "(SELECT 1 FROM DISTRIBU B WHERE B.P_NO = A.D_NO) AND NOT EXISTS (SELECT 1 FROM SSOMT S WHERE S.O_DNO = A.D_NO)"));
        // A member with no recommendees, no sales and not withdrawn, so only the center-head check
        // is left.
        const QString free = value(QStringLiteral(
            "SELECT MIN(A.D_NO) FROM DISTRIBU A WHERE A.D_CENTER = '0001' AND A.D_NO > '10005' AND A.D_DELETE = 'N' AND NOT EXISTS "
            "(SELECT 1 FROM DISTRIBU B WHERE B.P_NO = A.D_NO) AND NOT EXISTS (SELECT 1 FROM SSOMT S WHERE S.O_DNO = A.D_NO)"));
        QVERIFY(!seller.isEmpty() && !recommends.isEmpty() && !free.isEmpty());
        // 10011 is marked withdrawn and moved to center 0001, so the center head's list can show
        // it.
        c().exec(QStringLiteral("UPDATE DISTRIBU SET D_DELETE = 'Y' WHERE D_NO = '10011'"));
        c().exec(QStringLiteral("UPDATE DISTRIBU SET D_CENTER = '0001' WHERE D_NO = '10011'"));
        // The cases follow the order of the checks. 10001 has sales and is refused for them before
        // any later check.
        const QList<QPair<QString, QString>> cases = {
            {QStringLiteral("10011"), QStringLiteral("탈퇴회원은 삭제할 수 없습니다.")},
            {seller, QStringLiteral("판매자료가 있어서 삭제할 수 없습니다.")},
            {QStringLiteral("10001"), QStringLiteral("판매자료가 있어서 삭제할 수 없습니다.")},
            {recommends, QStringLiteral("추천한 사람이 있습니다.")},
        };
        for (const auto &[no, message] : cases) {
            select(no);
            cap.messages.clear();
            // F6 on the list asks for the selected member's deletion. Each case must raise exactly
            // its one refusal.
            QTest::keyClick(w.findChild<TEditColor *>(QStringLiteral("edt_Code")), Qt::Key_F6);
            QCOMPARE(cap.texts(), QStringList{message});
        }
        // a center head without sales: refused as head
        c().exec(QStringLiteral("UPDATE CENTER SET C_PNO = :N WHERE C_CODE = '0004'"), {{QStringLiteral(":N"), free}});
        select(free);
        cap.messages.clear();
        QTest::keyClick(w.findChild<TEditColor *>(QStringLiteral("edt_Code")), Qt::Key_F6);
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("센터장으로 등록되어 있어 삭제할 수 없습니다.")});
        // Restores center 0004's head. free then passes every check.
        c().exec(QStringLiteral("UPDATE CENTER SET C_PNO = '10004' WHERE C_CODE = '0004'"));
        // and finally deleted after the question
        cap.messages.clear();
        const QString name = w.grid()->value(0, QStringLiteral("D_NAME_H")).toString();
        QTest::keyClick(w.findChild<TEditColor *>(QStringLiteral("edt_Code")), Qt::Key_F6);
        // The question names the member, and its default answer lets the deletion go ahead.
        QCOMPARE(cap.texts(), (QStringList{QStringLiteral("[%1] 을 삭제하시겠습니까?").arg(name), QStringLiteral("자료가 삭제되었습니다.")}));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM DISTRIBU WHERE D_NO = :N"), {{QStringLiteral(":N"), free}}), QStringLiteral("0"));
        // a withdrawn member cannot be modified either
        select(QStringLiteral("10011"));
        cap.messages.clear();
        // F4 is refused for the withdrawn member as well.
        QTest::keyClick(w.findChild<TEditColor *>(QStringLiteral("edt_Code")), Qt::Key_F4);
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("탈퇴회원은 수정할 수 없습니다.")});
    }

    void previousAndNextOverTheList()
    {
        MemberList w;
        w.show();
        // The list is sorted by key 2, so rows 0 and 1 are fixed neighbours for previous and next.
        w.findChild<TComboBoxQel *>(QStringLiteral("cb_Sort"))->SetItemKey(QStringLiteral("2"));
        w.search();
        w.grid()->setCurrentRow(0);
        onModal(QStringLiteral("FRMDIST01A"), [&](QDialog *dd) {
            auto *d = static_cast<MemberDialog *>(dd);
            QCOMPARE(d->findChild<TEditColor *>(QStringLiteral("edt_No"))->text(), w.keyOfRow(0));
            QTest::keyClick(d->findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F5);
            // F5 on the first row cannot go back any further and says so.
            QCOMPARE(cap.texts().last(), QStringLiteral("처음입니다."));
            QTest::keyClick(d->findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F6);
            // F6 moves to the next row of the list, and the dialog loads that member.
            QCOMPARE(d->findChild<TEditColor *>(QStringLiteral("edt_No"))->text(), w.keyOfRow(1));
            d->reject();
        });
        // F3 on the list opens the current row's member in the dialog.
        QTest::keyClick(w.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F3);
    }

    void twoWorkstationsRegisteringAtOnce()
    {
        constexpr int workers = 4;
        QStringList saved;
        QMutex lock;
        // Each worker has its own connection and saves five new members under the same recommender
        // at the same time as the others. runWorkstations returns the number of workers that
        // failed.
        const int failures = runWorkstations(*db, workers, [&](int i, Connection &conn) {
            for (int k = 0; k < 5; ++k) {
                Record m;
                m.insert(QStringLiteral("D_NAME_H"), QStringLiteral("동시%1-%2").arg(i).arg(k));
                m.insert(QStringLiteral("P_NO"), QStringLiteral("10001"));
                m.insert(QStringLiteral("D_CENTER"), QStringLiteral("0001"));
                // Each save runs in its own transaction and returns the number it stored.
                const QString no = inTransaction(conn, [&] { return MemberLogic::save(conn, m, DialogMode::New, QStringLiteral("10001")); });
                QMutexLocker l(&lock);
                saved << no;
            }
        });
        QCOMPARE(failures, 0);
        QCOMPARE(saved.size(), workers * 5);
        // All twenty numbers are distinct, so no two workers received the same proposed number.
        QCOMPARE(QSet<QString>(saved.begin(), saved.end()).size(), workers * 5);
    }

    // ---- pickers ----

    void productPickerForOrdersAtTheCenter()
    {
        bool seen = false;
        onModal(QStringLiteral("FIND_PRODUCT"), [&](QDialog *f) {
            auto *fd = static_cast<FindDialog *>(f);
            QStringList codes;
            for (int r = 0; r < fd->grid()->rowCount(); ++r)
                codes << fd->grid()->value(r, QStringLiteral("G_PCODE")).toString();
            QVERIFY(!codes.isEmpty());
            // 10013 must not be offered by the picker.
            QVERIFY(!codes.contains(QStringLiteral("10013"))); // not on sale and not for centers
            seen = true;
            f->reject();
        });
        // The picker was rejected, so the look-up returns empty text.
        QCOMPARE(Lookup::FindProduct(QStringLiteral("주문"), QString(), QString()), QString());
        QVERIFY(seen);
    }

    void addressPickerShowsAtMost1000()
    {
        // 1005 rows with one code are inserted in one transaction, more than the picker may show.
        inTransaction(c(), [&] {
            for (int i = 0; i < 1005; ++i)
                c().exec(QStringLiteral("INSERT INTO ADDR (CODE, ADDR, ADDR3) VALUES ('999-999', :A, '흔한동')"),
                         {{QStringLiteral(":A"), QStringLiteral("흔한시 %1").arg(i, 4, 10, QLatin1Char('0'))}});
        });
        int rows = 0;
        onModal(QStringLiteral("FIND_ADDR"), [&](QDialog *f) {
            auto *fd = static_cast<FindDialog *>(f);
            // Fetches until the model has no more rows, so the count below is the picker's limit
            // and not a page size.
            while (fd->model()->canFetchMore())
                fd->model()->fetchMore();
            rows = fd->model()->rowCount();
            f->reject();
        });
        QCOMPARE(Lookup::FindAddress(QStringLiteral("흔한")), QString());
        QCOMPARE(rows, 1000);
    }
};

QTEST_MAIN(TestMembers)
#include "tst_members.moc"
