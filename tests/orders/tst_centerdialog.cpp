// Center registration on screen: from the center picker at head office,
// with refusals, and at a center; "센터정보" renames the own center.
#include "app/screenregistry.h"
#include "core/appcontext.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/finddialog.h"
#include "orders/centerdialog.h"
#include "capture.h"
#include "modal.h"
#include "testdb.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestCenterDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    MessageCapture cap;

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
        ScreenRegistry::registerAllScreens();
        cap.install();
    }
    void cleanupTestCase()
    {
        MessageCapture::uninstall();
        Db::main().close();
        db.reset();
    }
    void init() { cap.reset(); }

    // The handlers are registered before the screen opens. The outer one runs when the center
    // finder appears, and pressing F2 on its search button opens the new-center dialog, whose
    // handler is the inner one. 0006 is the next free code after the demo centers.
    void newCenterFromThePickerAtHeadOffice()
    {
        actAsHeadOffice({u"FRMCENT01"_s});
        onModal(u"FIND_CENTER"_s, [&](QDialog *f) {
            onModal(u"FRMCENT01A"_s, [&](QDialog *d) {
                QCOMPARE(d->findChild<QLineEdit *>(u"edt_Code"_s)->text(), u"0006"_s);
                QVERIFY(d->findChild<QGroupBox *>(u"P_Member"_s)->isEnabled());
                QVERIFY(d->findChild<QWidget *>(u"edt_ExtCode"_s)->isVisible());
                auto *save = d->findChild<QPushButton *>(u"btn_Save"_s);
                // The company is no head; an unknown number is refused.
                auto *pno = d->findChild<QLineEdit *>(u"edt_PNo"_s);
                // Member 10000 is the company. It is the first refusal the save reports, before
                // any name is checked.
                pno->setText(u"10000"_s);
                save->click();
                QCOMPARE(cap.texts(), QStringList{u"센터장에 회사를 선택하면 안됩니다."_s});
                cap.reset();
                pno->setText(u"10002"_s); // heads 부산센터
                // Return looks the number up, and edt_Own is filled with that member's D_NAME_H
                // straight from DISTRIBU.
                QTest::keyClick(pno, Qt::Key_Return);
                QCOMPARE(d->findChild<QLineEdit *>(u"edt_Own"_s)->text(),
                         Db::main().scalar(u"SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = '10002'"_s).toString());
                // The empty center name is reported before the head's other center, so refusals
                // surface one at a time in check order.
                save->click();
                QCOMPARE(cap.texts(), QStringList{u"센터명을 입력하세요."_s});
                cap.reset();
                d->findChild<QLineEdit *>(u"edt_Name"_s)->setText(u"수원센터"_s);
                save->click();
                // 10002 already heads center 0002. The message names that center with its code in
                // brackets.
                QCOMPARE(cap.texts(), QStringList{u"센터장 회원No가 부산센터[0002]으로 되어 있습니다."_s});
                cap.reset();
                pno->setText(u"10020"_s);
                QTest::keyClick(pno, Qt::Key_Return);
                // With an unattached member as head, F2 saves and the registration message is
                // captured.
                QTest::keyClick(pno, Qt::Key_F2);
            });
            QTest::keyClick(f->findChild<QPushButton *>(u"btn_Search"_s), Qt::Key_F2);
        });
        // FindCenter returns only after both modals finish. It yields the new code, and the chosen
        // center's name is left in Lookup[2].
        const QString key = Lookup::FindCenter(u"수원"_s);
        QCOMPARE(cap.texts(), QStringList{u"자료가 등록되었습니다."_s});
        QCOMPARE(key, u"0006"_s);
        QCOMPARE(AppContext().Lookup[2], u"수원센터"_s);
        // Saving makes the head a member of the new center.
        QCOMPARE(Db::main().scalar(u"SELECT D_CENTER FROM DISTRIBU WHERE D_NO = '10020'"_s).toString(), u"0006"_s);
    }

    // At a center the head, the line and head office's settings are out of reach.
    void centerEditionRestrictions()
    {
        // The dialog is built directly rather than through the registry, in New mode with no code.
        actAsCenterHead();
        CenterDialog d;
        d.setup(DialogMode::New, QString());
        // It must be shown, since isVisible is false for every widget of a hidden window, which
        // would make the checks below pass vacuously.
        d.show();
        for (const char *panel : {"P_Member", "P_Center"})
            QVERIFY(!d.findChild<QGroupBox *>(QString::fromUtf8(panel))->isEnabled());
        for (const char *c : {"cb_BankV", "edt_BankNoV", "cb_Jyn", "cb_Segum", "cb_Level", "cb_Type"})
            QVERIFY2(!d.findChild<QWidget *>(QString::fromUtf8(c))->isEnabled(), c);
        for (const char *c : {"edt_ExtCode", "btn_Prev", "btn_Next"})
            QVERIFY2(!d.findChild<QWidget *>(QString::fromUtf8(c))->isVisible(), c);
        QVERIFY(d.findChild<QWidget *>(u"edt_Name"_s)->isEnabled());
    }

    // "센터정보": the own center in modify mode; a rename reaches its
    // members and the dialog closes after the message.
    void centerInformationRenames()
    {
        actAsCenterHead();
        // The flag is set inside the handler, because the dialog is gone once the menu command
        // returns.
        bool closed = false;
        onModal(u"FRMCENT01A"_s, [&](QDialog *d) {
            QCOMPARE(static_cast<CenterDialog *>(d)->titleText(), u"센터 수정"_s);
            QCOMPARE(d->findChild<QLineEdit *>(u"edt_Code"_s)->text(), u"0001"_s);
            d->findChild<QLineEdit *>(u"edt_Name"_s)->setText(u"강남본점"_s);
            QTest::keyClick(d->findChild<QLineEdit *>(u"edt_Name"_s), Qt::Key_F2);
            // F2 saves and the message is answered inside the keystroke, so by now the dialog
            // should already be hidden.
            closed = !d->isVisible();
        });
        // menuCommand yields a callable, invoked here with no parent widget, that opens the user's
        // own center.
        ScreenRegistry::menuCommand(u"N_CENTINFO"_s)(nullptr);
        QVERIFY(closed);
        QCOMPARE(cap.texts(), QStringList{u"자료가 수정되었습니다."_s});
        // Zero rows means no member of center 0001 still carries the old name.
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM DISTRIBU WHERE D_CENTER = '0001' AND D_CENAME <> '강남본점'"_s).toInt(), 0);

        // A user whose center has no row is told so.
        cap.reset();
        // The user's center code is changed in place, so the next command looks up a center with
        // no CENTER row.
        AppContext().UserCenter = u"0099"_s;
        ScreenRegistry::menuCommand(u"N_CENTINFO"_s)(nullptr);
        QCOMPARE(cap.texts(), QStringList{u"센터 정보가 없습니다: 0099"_s});
    }
};

QTEST_MAIN(TestCenterDialog)
#include "tst_centerdialog.moc"

