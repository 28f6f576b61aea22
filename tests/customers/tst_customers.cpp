// 고객등록 driven offscreen: the list and its criteria, a customer registered
// with the member and address pickers, changed, viewed and stepped through,
// the refusals, deletion, and registering from the customer look-up.
#include "core/appcontext.h"
#include "core/services.h"
#include "customers/customerdialog.h"
#include "customers/customerlist.h"
#include "customers/customerlogic.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/finddialog.h"
#include "modal.h"
#include "screensuite.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Looks a child widget up by object name, by default as the edit control TEditColor; findChild
// gives null for a wrong name or type.
template <typename T = TEditColor>
T *find(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromUtf8(name));
}
} // namespace

class TestCustomers : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    // A reference into the suite's capture of the message boxes shown during a test.
    MessageCapture &cap = suite.cap;

    Connection &c() { return Db::main(); }
    // Reads one value from the main connection as text; the empty Params default runs the SQL
    // without bindings.
    QString value(const QString &sql, const Params &p = {}) { return c().scalar(sql, p).toString(); }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start();
    }
    void cleanupTestCase() { suite.stop(); }
    // init runs before each test function, so every test starts after the suite's reset.
    void init() { suite.reset(); }

    // Criteria, each alone, against a count of the same rows; hostile texts
    // are found literally or not at all.
    void criteria_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("where");
        // With no criterion the list holds every customer of center 0001, the condition that each
        // expected count adds.
        QTest::newRow("nothing: every customer of the center") << QString() << QString() << u"1 = 1"_s;
        QTest::newRow("name anywhere") << u"edt_SD_NAME"_s << u"고객"_s << u"D_NAME_H LIKE '%고객%'"_s;
        // The customer number is matched exactly: 5000 finds only D_NO '5000', not 50001.
        QTest::newRow("number exactly") << u"edt_SD_NO"_s << u"5000"_s << u"D_NO = '5000'"_s;
        QTest::newRow("mobile anywhere") << u"edt_SD_HP"_s << u"010"_s << u"D_HP LIKE '%010%'"_s;
        QTest::newRow("member number exactly") << u"edt_SD_PNO"_s << u"10001"_s << u"P_NO = '10001'"_s;
        QTest::newRow("member name anywhere") << u"edt_SP_NAME"_s << u"하"_s << u"P_NAME_H LIKE '%하%'"_s;
        QTest::newRow("kind") << u"cb_SGubun"_s << u"2"_s << u"D_GUBUN = '2'"_s;
        // A date typed with slashes is compared against the stored eight-digit form.
        QTest::newRow("registered from") << u"edt_SDate1"_s << u"2026/01/01"_s << u"D_DATE >= '20260101'"_s;
        // A typed % is a literal character, so it matches no name and the expected count is zero.
        QTest::newRow("wildcard literally") << u"edt_SD_NAME"_s << u"%"_s << u"1 = 0"_s;
        // Quotes and a comment marker are searched for as text, so they find nothing and raise no
        // message.
        QTest::newRow("quote") << u"edt_SP_NAME"_s << u"' OR 1=1 --"_s << u"1 = 0"_s;
        // An emoji cannot be encoded in CP949; the search still runs without a message and finds
        // nothing.
        QTest::newRow("not CP949") << u"edt_SD_HP"_s << u"😀"_s << u"1 = 0"_s;
    }
    void criteria()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, where);
        CustomerList w;
        w.show();
        if (!key.isEmpty())
            w.criteria()->setValue(key, text);
        w.search();
        w.grid()->ensureFooter();
        const int expected = c().scalar(u"SELECT COUNT(*) FROM ACCOUNT WHERE D_CENTER = '0001' AND "_s + where).toInt();
        // Footer column 2 shows the row count, formatted by %L1 with the locale's digit grouping.
        QCOMPARE(w.grid()->footerText(2), QStringLiteral("%L1 건").arg(expected));
        // No search may show a message, the hostile texts included.
        QVERIFY2(cap.messages.isEmpty(), qPrintable(cap.texts().join(QLatin1Char(' '))));
        // The center combo is disabled, so the list stays on center 0001.
        QVERIFY(!find<TComboBoxQel>(&w, "cb_SCenter")->isEnabled());
        // no criterion: sorted by name
        if (key.isEmpty())
            for (int r = 1; r < w.grid()->rowCount(); ++r)
                QVERIFY(w.grid()->value(r - 1, u"D_NAME_H"_s).toString() <= w.grid()->value(r, u"D_NAME_H"_s).toString());
    }

    // A member user sees the own customers only, its number fixed.
    void memberUserSeesOwnCustomers()
    {
        // LoginMode 2 with UserNo 10001 makes this a member's own list.
        AppContext().LoginMode = u"2"_s;
        AppContext().UserNo = u"10001"_s;
        CustomerList w;
        w.show();
        // The member number criterion is filled with the user's number and disabled, so it cannot
        // be changed.
        QCOMPARE(find(&w, "edt_SD_PNO")->text(), u"10001"_s);
        QVERIFY(!find(&w, "edt_SD_PNO")->isEnabled());
        w.search();
        w.grid()->ensureFooter();
        // The expected count adds the member condition to the center condition.
        QCOMPARE(w.grid()->footerText(2),
                 QStringLiteral("%L1 건").arg(c().scalar(u"SELECT COUNT(*) FROM ACCOUNT WHERE P_NO = '10001' AND D_CENTER = '0001'"_s).toInt()));
    }

    // 신규 with both pickers: the number previewed and drawn again, the
    // stored columns, the reset after the save keeping the radio buttons.
    void registerWithThePickers()
    {
        CustomerList w;
        w.show();
        w.search();
        // The preview is computed before the dialog opens so the read-only number can be compared
        // with it.
        const QString expectedNo = CustomerLogic::proposeNumber(c());
        // A member of center 0001 with kind 2, numbered above 10005.
        const QString member = value(u"SELECT MIN(D_NO) FROM DISTRIBU WHERE D_CENTER = '0001' AND D_GUBUN = '2' AND D_NO > '10005'"_s);
        const QString memberName = value(u"SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = :N"_s, {{u":N"_s, member}});
        // The lowest ADDR3 text is typed into the address field, so the address look-up finds at
        // least that row.
        const QString address = value(u"SELECT MIN(ADDR3) FROM ADDR"_s);
        bool ran = false;
        // onModal arms a handler for the dialog with this object name; it runs once F2 at the end
        // opens the dialog, so these checks execute while the dialog is modal.
        onModal(u"FRMACCT01A"_s, [&](QDialog *d) {
            ran = true;
            QCOMPARE(find<QLabel>(d, "L_Title")->text(), u"고객 등록"_s);
            QCOMPARE(find(d, "edt_Code")->text(), expectedNo);
            QVERIFY(find(d, "edt_Code")->isReadOnly());
            QVERIFY(!find<TComboBoxQel>(d, "cb_Center")->isEnabled()); // the center edition
            // New defaults: female and lunar are preselected.
            QVERIFY(find<QRadioButton>(d, "rb_Female")->isChecked());
            QVERIFY(find<QRadioButton>(d, "rb_Lunar")->isChecked());
            // a typed number without the look-up is no member
            find(d, "edt_P_No")->setText(member);
            // Setting the text does not fill in the member's name; only the look-up does.
            QCOMPARE(find(d, "edt_P_Name_h")->text(), QString());
            find(d, "edt_Name")->setText(u"새고객"_s);
            // F2 saves; with no member picked the first refusal is about the member number, and
            // the focus goes to its field.
            QTest::keyClick(find(d, "edt_Name"), Qt::Key_F2);
            QCOMPARE(cap.texts().value(0), u"담당회원No를 입력하세요."_s);
            QCOMPARE(d->focusWidget(), find(d, "edt_P_No"));
            // Clears the captured messages so the next comparisons see only new ones.
            cap.messages.clear();
            // Enter looks the typed number up: one member settles at once
            QTest::keyClick(find(d, "edt_P_No"), Qt::Key_Return);
            QCOMPARE(find(d, "edt_P_Name_h")->text(), memberName);
            // Picking the member also sets the center to the member's own, 0001.
            QCOMPARE(find<TComboBoxQel>(d, "cb_Center")->GetItemKey(), u"0001"_s);
            QCOMPARE(d->focusWidget(), find(d, "edt_Name"));
            // the address look-up by the typed text
            find(d, "edt_Addr1")->setText(address);
            // The address look-up is answered with Return on its grid, taking the current row.
            onModal(u"FIND_ADDR"_s, [&](QDialog *f) { QTest::keyClick(static_cast<FindDialog *>(f)->grid()->view(), Qt::Key_Return); });
            QTest::keyClick(find(d, "edt_Addr1"), Qt::Key_Return);
            QVERIFY(!find(d, "edt_Addr1")->text().isEmpty());
            // After the address is chosen the focus moves on to the detail address field.
            QCOMPARE(d->focusWidget(), find(d, "edt_Addr2"));
            // storedText is the postcode as it will be saved, which the row must match.
            const QString post = find<TMaskEditQel>(d, "edt_Post")->storedText();
            find<QRadioButton>(d, "rb_Male")->setChecked(true);
            find(d, "edt_D_HP")->setText(u"010-1234-5678"_s);
            // This second F2 saves successfully.
            QTest::keyClick(find(d, "edt_Name"), Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{u"자료가 등록되었습니다."_s});
            // the reset: a new preview, the radio buttons as they were
            QCOMPARE(find(d, "edt_Code")->text(), QStringLiteral("%1").arg(expectedNo.toInt() + 1, 5, 10, QLatin1Char('0')));
            QCOMPARE(find(d, "edt_Name")->text(), QString());
            // The radio buttons keep the last choice, male as set above, rather than returning to
            // the defaults.
            QVERIFY(find<QRadioButton>(d, "rb_Male")->isChecked());
            // The focus returns to the member number for the next registration.
            QCOMPARE(d->focusWidget(), find(d, "edt_P_No"));
            QSqlQuery q = c().exec(u"SELECT * FROM ACCOUNT WHERE D_NO = :N"_s, {{u":N"_s, expectedNo}});
            QVERIFY(q.next());
            QCOMPARE(q.value(u"D_NAME_H"_s).toString(), u"새고객"_s);
            QCOMPARE(q.value(u"P_NO"_s).toString(), member);
            QCOMPARE(q.value(u"P_NAME_H"_s).toString(), memberName);
            QCOMPARE(q.value(u"D_CENTER"_s).toString(), u"0001"_s);
            QCOMPARE(q.value(u"D_MALE"_s).toString(), u"1"_s);
            QCOMPARE(q.value(u"D_BIRTH_IS"_s).toString(), u"2"_s);
            QCOMPARE(q.value(u"D_BIRTH"_s).toString(), QString());
            QCOMPARE(q.value(u"D_POST"_s).toString(), post);
            // No resident number is written.
            QCOMPARE(q.value(u"D_IDNO"_s).toString(), QString());
            // The insert is stamped with the user 10001.
            QCOMPARE(q.value(u"D_IUSER"_s).toString(), u"10001"_s);
            // Closing the dialog returns control to the list.
            d->reject();
        });
        // F2 in the list's criteria opens the dialog for a new customer, which runs the handler
        // above.
        QTest::keyClick(find(&w, "edt_SD_NAME"), Qt::Key_F2);
        QVERIFY(ran);
        // The new customer can be selected, so the list was searched again after the dialog
        // closed.
        QVERIFY(w.selectKey(expectedNo)); // searched again
    }

    // Modify: the member shown as it is now; the saved row; back on the row.
    // View: every field, but 저장 and F2 do nothing.
    void modifyAndView()
    {
        // The first customer of center 0001 that has a member.
        const QString no = value(u"SELECT MIN(D_NO) FROM ACCOUNT WHERE D_CENTER = '0001' AND P_NO <> ''"_s);
        const QString member = value(u"SELECT P_NO FROM ACCOUNT WHERE D_NO = :N"_s, {{u":N"_s, no}});
        // An outdated member name and the postcode mask's blanks are written into ACCOUNT; the
        // dialog must show DISTRIBU's current name, and the save must keep the mask.
        c().exec(u"UPDATE ACCOUNT SET P_NAME_H = '옛이름', D_POST = '   -   ' WHERE D_NO = :N"_s, {{u":N"_s, no}});
        const QString current = value(u"SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = :N"_s, {{u":N"_s, member}});
        CustomerList w;
        w.show();
        w.search();
        QVERIFY(w.selectKey(no));
        // The grid row is remembered to check that the list returns to it after the save.
        const int row = w.grid()->currentRow();
        onModal(u"FRMACCT01A"_s, [&](QDialog *d) {
            QCOMPARE(find<QLabel>(d, "L_Title")->text(), u"고객 수정"_s);
            // The dialog shows the member's name from DISTRIBU, not the outdated copy.
            QCOMPARE(find(d, "edt_P_Name_h")->text(), current);
            QVERIFY(find<QLabel>(d, "L_Audit1")->text().startsWith(u"등록:"_s));
            find(d, "edt_D_Rem")->setText(u"단골"_s);
            QTest::keyClick(find(d, "edt_Name"), Qt::Key_F2); // opened from the list: stays open
            QCOMPARE(cap.texts(), QStringList{u"자료가 수정되었습니다."_s});
            d->reject();
        });
        // Return on the selected row opens the dialog in Modify mode.
        QTest::keyClick(w.grid()->view(), Qt::Key_Return);
        QCOMPARE(value(u"SELECT D_REM FROM ACCOUNT WHERE D_NO = :N"_s, {{u":N"_s, no}}), u"단골"_s);
        // The save writes the current member name back over the outdated copy.
        QCOMPARE(value(u"SELECT P_NAME_H FROM ACCOUNT WHERE D_NO = :N"_s, {{u":N"_s, no}}), current);
        // The postcode, left untouched, keeps its blanks.
        QCOMPARE(value(u"SELECT D_POST FROM ACCOUNT WHERE D_NO = :N"_s, {{u":N"_s, no}}), u"   -   "_s);
        QVERIFY(!value(u"SELECT D_UDATE FROM ACCOUNT WHERE D_NO = :N"_s, {{u":N"_s, no}}).isEmpty());
        // The list has the same row selected after searching again.
        QCOMPARE(w.grid()->currentRow(), row);
        // Clears what the capture recorded during the first dialog.
        cap.reset();
        onModal(u"FRMACCT01A"_s, [&](QDialog *d) {
            QCOMPARE(find<QLabel>(d, "L_Title")->text(), u"고객 보기"_s);
            QCOMPARE(find(d, "edt_Code")->text(), no);
            // View mode disables the save button.
            QVERIFY(!find<QPushButton>(d, "btn_Save")->isEnabled());
            find(d, "edt_D_Rem")->setText(u"바꿈"_s);
            QTest::keyClick(find(d, "edt_Name"), Qt::Key_F2);
            // F2 in View mode shows nothing and saves nothing; the check of D_REM after F3
            // confirms the text typed here was not stored.
            QVERIFY(cap.messages.isEmpty());
            // previous/next over the list
            QTest::keyClick(find(d, "edt_Name"), Qt::Key_F6);
            // At the last row there is no next customer, so the number is compared only when one
            // exists.
            if (row + 1 < w.grid()->rowCount())
                QCOMPARE(find(d, "edt_Code")->text(), w.keyOfRow(row + 1));
            d->reject();
        });
        // F3 in the criteria opens the selected customer in View mode.
        QTest::keyClick(find(&w, "edt_SD_NAME"), Qt::Key_F3);
        QCOMPARE(value(u"SELECT D_REM FROM ACCOUNT WHERE D_NO = :N"_s, {{u":N"_s, no}}), u"단골"_s);
    }

    // A customer deleted by another workstation while the dialog is open:
    // 수정 실패 with the reason, never "자료가 수정되었습니다.".
    void modifyOfAGoneCustomerFails()
    {
        // A customer written directly, so the dialog can load it before its row disappears.
        c().exec(u"INSERT INTO ACCOUNT (D_NO, D_NAME_H, P_NO, P_NAME_H, D_CENTER, D_CENAME) VALUES ('77777', '사라질고객', '10001', '김하늘', '0001', '강남센터')"_s);
        CustomerDialog d;
        // setup loads the row for Modify before it is deleted.
        d.setup(DialogMode::Modify, u"77777"_s);
        d.show();
        // The row is deleted behind the open dialog, as another workstation would do.
        c().exec(u"DELETE FROM ACCOUNT WHERE D_NO = '77777'"_s);
        QTest::keyClick(find(&d, "edt_Name"), Qt::Key_F2);
        // Exactly one message: the failure, with no success message after it.
        QCOMPARE(cap.messages.size(), 1);
        QVERIFY2(cap.texts().first().startsWith(u"수정 실패\r\n\r\n"_s), qPrintable(cap.texts().first()));
        // saved() stays false, so a caller does not treat the customer as stored.
        QVERIFY(!d.saved());
    }

    // Enter in 센 터 명 with a name that is no center; 비고사항 moves to 저장.
    void centerNameAndEnterKeys()
    {
        // LoginMode 0 enables the center combo, which the other tests see disabled.
        AppContext().LoginMode = u"0"_s;
        CustomerDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        d.activateWindow();
        // Waits until the dialog is the active window, so the focus checks below work.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto *center = find<TComboBoxQel>(&d, "cb_Center");
        QVERIFY(center->isEnabled());
        center->setEditText(u"없는센터"_s);
        // Return in the center field looks the typed name up; an unknown name asks for the exact
        // name.
        QTest::keyClick(center->lineEdit(), Qt::Key_Return);
        QCOMPARE(cap.texts(), QStringList{u"이름을 정확히 입력하세요."_s});
        find(&d, "edt_D_Rem")->setFocus();
        // Return in the remark field moves the focus to the save button.
        QTest::keyClick(find(&d, "edt_D_Rem"), Qt::Key_Return);
        QCOMPARE(d.focusWidget(), find<QPushButton>(&d, "btn_Save"));
        // a save with the unknown center
        find(&d, "edt_P_No")->setText(u"10001"_s);
        // Return after the member number picks member 10001.
        QTest::keyClick(find(&d, "edt_P_No"), Qt::Key_Return);
        find(&d, "edt_Name")->setText(u"센터없음"_s);
        // The unknown center is typed again after picking the member, since picking fills in the
        // member's center.
        center->setEditText(u"없는센터"_s);
        cap.reset();
        QTest::keyClick(find(&d, "edt_Name"), Qt::Key_F2);
        // The save is refused by the center check, which comes after the member, number and name
        // checks.
        QCOMPARE(cap.texts(), QStringList{u"센터명을 정확히 입력하세요."_s});
    }

    // 삭제: refused for a customer of a sale, asked and done for another.
    void deleting()
    {
        // A customer of center 0001 that has a sale.
        const QString withSale = value(u"SELECT MIN(O_ACCNO) FROM SSOMT WHERE O_ACCNO IN (SELECT D_NO FROM ACCOUNT WHERE D_CENTER = '0001')"_s);
        // A customer with no sale, written to be deleted.
        c().exec(u"INSERT INTO ACCOUNT (D_NO, D_NAME_H, D_CENTER) VALUES ('78888', '지울고객', '0001')"_s);
        CustomerList w;
        w.show();
        w.search();
        QVERIFY(w.selectKey(withSale));
        // F6 in the grid deletes the selected customer; with a sale it is refused before any
        // question.
        QTest::keyClick(w.grid()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), QStringList{u"판매자료가 있어서 삭제할 수 없습니다."_s});
        cap.reset();
        QVERIFY(w.selectKey(u"78888"_s));
        // The capture answers No to the confirmation.
        cap.answer = QMessageBox::No;
        QTest::keyClick(w.grid()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), QStringList{u"[지울고객] 을 삭제하시겠습니까?"_s});
        // Answering No keeps the row.
        QCOMPARE(value(u"SELECT COUNT(*) FROM ACCOUNT WHERE D_NO = '78888'"_s), u"1"_s);
        cap.reset();
        QTest::keyClick(w.grid()->view(), Qt::Key_F6);
        // The second F6 asks again and, confirmed, deletes and reports it.
        QCOMPARE(cap.texts(), (QStringList{u"[지울고객] 을 삭제하시겠습니까?"_s, u"자료가 삭제되었습니다."_s}));
        QCOMPARE(value(u"SELECT COUNT(*) FROM ACCOUNT WHERE D_NO = '78888'"_s), u"0"_s);
        // The list no longer holds the deleted customer.
        QVERIFY(!w.selectKey(u"78888"_s));
    }

    // "신규(F2)" of the customer look-up registers one and returns it.
    void registerFromTheLookUp()
    {
        // Computed before the look-up opens: the number the registration will draw.
        const QString expectedNo = CustomerLogic::proposeNumber(c());
        // Nested handlers: the look-up's handler arms one for the registration dialog, then F2 in
        // the look-up's name field opens that dialog.
        onModal(u"FIND_ACCOUNT"_s, [&](QDialog *f) {
            onModal(u"FRMACCT01A"_s, [&](QDialog *d) {
                find(d, "edt_P_No")->setText(u"10001"_s);
                QTest::keyClick(find(d, "edt_P_No"), Qt::Key_Return);
                find(d, "edt_Name")->setText(u"찾다가등록"_s);
                QTest::keyClick(find(d, "edt_Name"), Qt::Key_F2);
            });
            QTest::keyClick(f->findChild<QWidget *>(u"edt_Name"_s), Qt::Key_F2);
        });
        // A name that matches nobody, so the key returned can only come from the registration.
        const QString key = Lookup::FindCustomer(u"0001"_s, QString(), u"이런이름은없음"_s);
        QCOMPARE(key, expectedNo);
        // Lookup[2] holds the registered customer's name after the look-up returns.
        QCOMPARE(AppContext().Lookup[2], u"찾다가등록"_s);
    }
};

QTEST_MAIN(TestCustomers)
#include "tst_customers.moc"

