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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
template <typename T = TEditColor>
T *find(QWidget *w, const char *name)
{
    return w->findChild<T *>(s(name));
}
} // namespace

class TestCustomers : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;

    Connection &c() { return Db::main(); }
    QString value(const QString &sql, const Params &p = {}) { return c().scalar(sql, p).toString(); }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start();
    }
    void cleanupTestCase() { suite.stop(); }
    void init() { suite.reset(); }

    // Criteria, each alone, against a count of the same rows; hostile texts
    // are found literally or not at all.
    void criteria_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("where");
        QTest::newRow("nothing: every customer of the center") << QString() << QString() << s("1 = 1");
        QTest::newRow("name anywhere") << s("edt_SD_NAME") << s("고객") << s("D_NAME_H LIKE '%고객%'");
        QTest::newRow("number exactly") << s("edt_SD_NO") << s("5000") << s("D_NO = '5000'");
        QTest::newRow("mobile anywhere") << s("edt_SD_HP") << s("010") << s("D_HP LIKE '%010%'");
        QTest::newRow("member number exactly") << s("edt_SD_PNO") << s("10001") << s("P_NO = '10001'");
        QTest::newRow("member name anywhere") << s("edt_SP_NAME") << s("하") << s("P_NAME_H LIKE '%하%'");
        QTest::newRow("kind") << s("cb_SGubun") << s("2") << s("D_GUBUN = '2'");
        QTest::newRow("registered from") << s("edt_SDate1") << s("2026/01/01") << s("D_DATE >= '20260101'");
        QTest::newRow("wildcard literally") << s("edt_SD_NAME") << s("%") << s("1 = 0");
        QTest::newRow("quote") << s("edt_SP_NAME") << s("' OR 1=1 --") << s("1 = 0");
        QTest::newRow("not CP949") << s("edt_SD_HP") << s("😀") << s("1 = 0");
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
        const int expected = c().scalar(s("SELECT COUNT(*) FROM ACCOUNT WHERE D_CENTER = '0001' AND ") + where).toInt();
        QCOMPARE(w.grid()->footerText(2), QStringLiteral("%L1 건").arg(expected));
        QVERIFY2(cap.messages.isEmpty(), qPrintable(cap.texts().join(QLatin1Char(' '))));
        QVERIFY(!find<TComboBoxQel>(&w, "cb_SCenter")->isEnabled());
        // no criterion: sorted by name
        if (key.isEmpty())
            for (int r = 1; r < w.grid()->rowCount(); ++r)
                QVERIFY(w.grid()->value(r - 1, s("D_NAME_H")).toString() <= w.grid()->value(r, s("D_NAME_H")).toString());
    }

    // A member user sees the own customers only, its number fixed.
    void memberUserSeesOwnCustomers()
    {
        AppContext().LoginMode = s("2");
        AppContext().UserNo = s("10001");
        CustomerList w;
        w.show();
        QCOMPARE(find(&w, "edt_SD_PNO")->text(), s("10001"));
        QVERIFY(!find(&w, "edt_SD_PNO")->isEnabled());
        w.search();
        w.grid()->ensureFooter();
        QCOMPARE(w.grid()->footerText(2),
                 QStringLiteral("%L1 건").arg(c().scalar(s("SELECT COUNT(*) FROM ACCOUNT WHERE P_NO = '10001' AND D_CENTER = '0001'")).toInt()));
    }

    // 신규 with both pickers: the number previewed and drawn again, the
    // stored columns, the reset after the save keeping the radio buttons.
    void registerWithThePickers()
    {
        CustomerList w;
        w.show();
        w.search();
        const QString expectedNo = CustomerLogic::proposeNumber(c());
        const QString member = value(s("SELECT MIN(D_NO) FROM DISTRIBU WHERE D_CENTER = '0001' AND D_GUBUN = '2' AND D_NO > '10005'"));
        const QString memberName = value(s("SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = :N"), {{s(":N"), member}});
        const QString address = value(s("SELECT MIN(ADDR3) FROM ADDR"));
        bool ran = false;
        onModal(s("FRMACCT01A"), [&](QDialog *d) {
            ran = true;
            QCOMPARE(find<QLabel>(d, "L_Title")->text(), s("고객 등록"));
            QCOMPARE(find(d, "edt_Code")->text(), expectedNo);
            QVERIFY(find(d, "edt_Code")->isReadOnly());
            QVERIFY(!find<TComboBoxQel>(d, "cb_Center")->isEnabled()); // the center edition
            QVERIFY(find<QRadioButton>(d, "rb_Female")->isChecked());
            QVERIFY(find<QRadioButton>(d, "rb_Lunar")->isChecked());
            // a typed number without the look-up is no member
            find(d, "edt_P_No")->setText(member);
            QCOMPARE(find(d, "edt_P_Name_h")->text(), QString());
            find(d, "edt_Name")->setText(s("새고객"));
            QTest::keyClick(find(d, "edt_Name"), Qt::Key_F2);
            QCOMPARE(cap.texts().value(0), s("담당회원No를 입력하세요."));
            QCOMPARE(d->focusWidget(), find(d, "edt_P_No"));
            cap.messages.clear();
            // Enter looks the typed number up: one member settles at once
            QTest::keyClick(find(d, "edt_P_No"), Qt::Key_Return);
            QCOMPARE(find(d, "edt_P_Name_h")->text(), memberName);
            QCOMPARE(find<TComboBoxQel>(d, "cb_Center")->GetItemKey(), s("0001"));
            QCOMPARE(d->focusWidget(), find(d, "edt_Name"));
            // the address look-up by the typed text
            find(d, "edt_Addr1")->setText(address);
            onModal(s("FIND_ADDR"), [&](QDialog *f) { QTest::keyClick(static_cast<FindDialog *>(f)->grid()->view(), Qt::Key_Return); });
            QTest::keyClick(find(d, "edt_Addr1"), Qt::Key_Return);
            QVERIFY(!find(d, "edt_Addr1")->text().isEmpty());
            QCOMPARE(d->focusWidget(), find(d, "edt_Addr2"));
            const QString post = find<TMaskEditQel>(d, "edt_Post")->storedText();
            find<QRadioButton>(d, "rb_Male")->setChecked(true);
            find(d, "edt_D_HP")->setText(s("010-1234-5678"));
            QTest::keyClick(find(d, "edt_Name"), Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{s("자료가 등록되었습니다.")});
            // the reset: a new preview, the radio buttons as they were
            QCOMPARE(find(d, "edt_Code")->text(), QStringLiteral("%1").arg(expectedNo.toInt() + 1, 5, 10, QLatin1Char('0')));
            QCOMPARE(find(d, "edt_Name")->text(), QString());
            QVERIFY(find<QRadioButton>(d, "rb_Male")->isChecked());
            QCOMPARE(d->focusWidget(), find(d, "edt_P_No"));
            QSqlQuery q = c().exec(s("SELECT * FROM ACCOUNT WHERE D_NO = :N"), {{s(":N"), expectedNo}});
            QVERIFY(q.next());
            QCOMPARE(q.value(s("D_NAME_H")).toString(), s("새고객"));
            QCOMPARE(q.value(s("P_NO")).toString(), member);
            QCOMPARE(q.value(s("P_NAME_H")).toString(), memberName);
            QCOMPARE(q.value(s("D_CENTER")).toString(), s("0001"));
            QCOMPARE(q.value(s("D_MALE")).toString(), s("1"));
            QCOMPARE(q.value(s("D_BIRTH_IS")).toString(), s("2"));
            QCOMPARE(q.value(s("D_BIRTH")).toString(), QString());
            QCOMPARE(q.value(s("D_POST")).toString(), post);
            QCOMPARE(q.value(s("D_IDNO")).toString(), QString());
            QCOMPARE(q.value(s("D_IUSER")).toString(), s("10001"));
            d->reject();
        });
        QTest::keyClick(find(&w, "edt_SD_NAME"), Qt::Key_F2);
        QVERIFY(ran);
        QVERIFY(w.selectKey(expectedNo)); // searched again
    }

    // Modify: the member shown as it is now; the saved row; back on the row.
    // View: every field, but 저장 and F2 do nothing.
    void modifyAndView()
    {
        const QString no = value(s("SELECT MIN(D_NO) FROM ACCOUNT WHERE D_CENTER = '0001' AND P_NO <> ''"));
        const QString member = value(s("SELECT P_NO FROM ACCOUNT WHERE D_NO = :N"), {{s(":N"), no}});
        c().exec(s("UPDATE ACCOUNT SET P_NAME_H = '옛이름', D_POST = '   -   ' WHERE D_NO = :N"), {{s(":N"), no}});
        const QString current = value(s("SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = :N"), {{s(":N"), member}});
        CustomerList w;
        w.show();
        w.search();
        QVERIFY(w.selectKey(no));
        const int row = w.grid()->currentRow();
        onModal(s("FRMACCT01A"), [&](QDialog *d) {
            QCOMPARE(find<QLabel>(d, "L_Title")->text(), s("고객 수정"));
            QCOMPARE(find(d, "edt_P_Name_h")->text(), current);
            QVERIFY(find<QLabel>(d, "L_Audit1")->text().startsWith(s("등록:")));
            find(d, "edt_D_Rem")->setText(s("단골"));
            QTest::keyClick(find(d, "edt_Name"), Qt::Key_F2); // opened from the list: stays open
            QCOMPARE(cap.texts(), QStringList{s("자료가 수정되었습니다.")});
            d->reject();
        });
        QTest::keyClick(w.grid()->view(), Qt::Key_Return);
        QCOMPARE(value(s("SELECT D_REM FROM ACCOUNT WHERE D_NO = :N"), {{s(":N"), no}}), s("단골"));
        QCOMPARE(value(s("SELECT P_NAME_H FROM ACCOUNT WHERE D_NO = :N"), {{s(":N"), no}}), current);
        QCOMPARE(value(s("SELECT D_POST FROM ACCOUNT WHERE D_NO = :N"), {{s(":N"), no}}), s("   -   "));
        QVERIFY(!value(s("SELECT D_UDATE FROM ACCOUNT WHERE D_NO = :N"), {{s(":N"), no}}).isEmpty());
        QCOMPARE(w.grid()->currentRow(), row);
        cap.reset();
        onModal(s("FRMACCT01A"), [&](QDialog *d) {
            QCOMPARE(find<QLabel>(d, "L_Title")->text(), s("고객 보기"));
            QCOMPARE(find(d, "edt_Code")->text(), no);
            QVERIFY(!find<QPushButton>(d, "btn_Save")->isEnabled());
            find(d, "edt_D_Rem")->setText(s("바꿈"));
            QTest::keyClick(find(d, "edt_Name"), Qt::Key_F2);
            QVERIFY(cap.messages.isEmpty());
            // previous/next over the list
            QTest::keyClick(find(d, "edt_Name"), Qt::Key_F6);
            if (row + 1 < w.grid()->rowCount())
                QCOMPARE(find(d, "edt_Code")->text(), w.keyOfRow(row + 1));
            d->reject();
        });
        QTest::keyClick(find(&w, "edt_SD_NAME"), Qt::Key_F3);
        QCOMPARE(value(s("SELECT D_REM FROM ACCOUNT WHERE D_NO = :N"), {{s(":N"), no}}), s("단골"));
    }

    // A customer deleted by another workstation while the dialog is open:
    // 수정 실패 with the reason, never "자료가 수정되었습니다.".
    void modifyOfAGoneCustomerFails()
    {
        c().exec(s("INSERT INTO ACCOUNT (D_NO, D_NAME_H, P_NO, P_NAME_H, D_CENTER, D_CENAME) VALUES ('77777', '사라질고객', '10001', '김하늘', '0001', '강남센터')"));
        CustomerDialog d;
        d.setup(DialogMode::Modify, s("77777"));
        d.show();
        c().exec(s("DELETE FROM ACCOUNT WHERE D_NO = '77777'"));
        QTest::keyClick(find(&d, "edt_Name"), Qt::Key_F2);
        QCOMPARE(cap.messages.size(), 1);
        QVERIFY2(cap.texts().first().startsWith(s("수정 실패\r\n\r\n")), qPrintable(cap.texts().first()));
        QVERIFY(!d.saved());
    }

    // Enter in 센 터 명 with a name that is no center; 비고사항 moves to 저장.
    void centerNameAndEnterKeys()
    {
        AppContext().LoginMode = s("0");
        CustomerDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto *center = find<TComboBoxQel>(&d, "cb_Center");
        QVERIFY(center->isEnabled());
        center->setEditText(s("없는센터"));
        QTest::keyClick(center->lineEdit(), Qt::Key_Return);
        QCOMPARE(cap.texts(), QStringList{s("이름을 정확히 입력하세요.")});
        find(&d, "edt_D_Rem")->setFocus();
        QTest::keyClick(find(&d, "edt_D_Rem"), Qt::Key_Return);
        QCOMPARE(d.focusWidget(), find<QPushButton>(&d, "btn_Save"));
        // a save with the unknown center
        find(&d, "edt_P_No")->setText(s("10001"));
        QTest::keyClick(find(&d, "edt_P_No"), Qt::Key_Return);
        find(&d, "edt_Name")->setText(s("센터없음"));
        center->setEditText(s("없는센터"));
        cap.reset();
        QTest::keyClick(find(&d, "edt_Name"), Qt::Key_F2);
        QCOMPARE(cap.texts(), QStringList{s("센터명을 정확히 입력하세요.")});
    }

    // 삭제: refused for a customer of a sale, asked and done for another.
    void deleting()
    {
        const QString withSale = value(s("SELECT MIN(O_ACCNO) FROM SSOMT WHERE O_ACCNO IN (SELECT D_NO FROM ACCOUNT WHERE D_CENTER = '0001')"));
        c().exec(s("INSERT INTO ACCOUNT (D_NO, D_NAME_H, D_CENTER) VALUES ('78888', '지울고객', '0001')"));
        CustomerList w;
        w.show();
        w.search();
        QVERIFY(w.selectKey(withSale));
        QTest::keyClick(w.grid()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), QStringList{s("판매자료가 있어서 삭제할 수 없습니다.")});
        cap.reset();
        QVERIFY(w.selectKey(s("78888")));
        cap.answer = QMessageBox::No;
        QTest::keyClick(w.grid()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), QStringList{s("[지울고객] 을 삭제하시겠습니까?")});
        QCOMPARE(value(s("SELECT COUNT(*) FROM ACCOUNT WHERE D_NO = '78888'")), s("1"));
        cap.reset();
        QTest::keyClick(w.grid()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), (QStringList{s("[지울고객] 을 삭제하시겠습니까?"), s("자료가 삭제되었습니다.")}));
        QCOMPARE(value(s("SELECT COUNT(*) FROM ACCOUNT WHERE D_NO = '78888'")), s("0"));
        QVERIFY(!w.selectKey(s("78888")));
    }

    // "신규(F2)" of the customer look-up registers one and returns it.
    void registerFromTheLookUp()
    {
        const QString expectedNo = CustomerLogic::proposeNumber(c());
        onModal(s("FIND_ACCOUNT"), [&](QDialog *f) {
            onModal(s("FRMACCT01A"), [&](QDialog *d) {
                find(d, "edt_P_No")->setText(s("10001"));
                QTest::keyClick(find(d, "edt_P_No"), Qt::Key_Return);
                find(d, "edt_Name")->setText(s("찾다가등록"));
                QTest::keyClick(find(d, "edt_Name"), Qt::Key_F2);
            });
            QTest::keyClick(f->findChild<QWidget *>(s("edt_Name")), Qt::Key_F2);
        });
        const QString key = Lookup::FindCustomer(s("0001"), QString(), s("이런이름은없음"));
        QCOMPARE(key, expectedNo);
        QCOMPARE(AppContext().Lookup[2], s("찾다가등록"));
    }
};

QTEST_MAIN(TestCustomers)
#include "tst_customers.moc"
