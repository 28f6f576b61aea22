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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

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

    void newCenterFromThePickerAtHeadOffice()
    {
        actAsHeadOffice({s("FRMCENT01")});
        onModal(s("FIND_CENTER"), [&](QDialog *f) {
            onModal(s("FRMCENT01A"), [&](QDialog *d) {
                QCOMPARE(d->findChild<QLineEdit *>(s("edt_Code"))->text(), s("0006"));
                QVERIFY(d->findChild<QGroupBox *>(s("P_Member"))->isEnabled());
                QVERIFY(d->findChild<QWidget *>(s("edt_ExtCode"))->isVisible());
                auto *save = d->findChild<QPushButton *>(s("btn_Save"));
                // The company is no head; an unknown number is refused.
                auto *pno = d->findChild<QLineEdit *>(s("edt_PNo"));
                pno->setText(s("10000"));
                save->click();
                QCOMPARE(cap.texts(), QStringList{s("센터장에 회사를 선택하면 안됩니다.")});
                cap.reset();
                pno->setText(s("10002")); // heads 부산센터
                QTest::keyClick(pno, Qt::Key_Return);
                QCOMPARE(d->findChild<QLineEdit *>(s("edt_Own"))->text(),
                         Db::main().scalar(s("SELECT D_NAME_H FROM DISTRIBU WHERE D_NO = '10002'")).toString());
                save->click();
                QCOMPARE(cap.texts(), QStringList{s("센터명을 입력하세요.")});
                cap.reset();
                d->findChild<QLineEdit *>(s("edt_Name"))->setText(s("수원센터"));
                save->click();
                QCOMPARE(cap.texts(), QStringList{s("센터장 회원No가 부산센터[0002]으로 되어 있습니다.")});
                cap.reset();
                pno->setText(s("10020"));
                QTest::keyClick(pno, Qt::Key_Return);
                QTest::keyClick(pno, Qt::Key_F2);
            });
            QTest::keyClick(f->findChild<QPushButton *>(s("btn_Search")), Qt::Key_F2);
        });
        const QString key = Lookup::FindCenter(s("수원"));
        QCOMPARE(cap.texts(), QStringList{s("자료가 등록되었습니다.")});
        QCOMPARE(key, s("0006"));
        QCOMPARE(AppContext().Lookup[2], s("수원센터"));
        QCOMPARE(Db::main().scalar(s("SELECT D_CENTER FROM DISTRIBU WHERE D_NO = '10020'")).toString(), s("0006"));
    }

    // At a center the head, the line and head office's settings are out of reach.
    void centerEditionRestrictions()
    {
        actAsCenterHead();
        CenterDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        for (const char *panel : {"P_Member", "P_Center"})
            QVERIFY(!d.findChild<QGroupBox *>(s(panel))->isEnabled());
        for (const char *c : {"cb_BankV", "edt_BankNoV", "cb_Jyn", "cb_Segum", "cb_Level", "cb_Type"})
            QVERIFY2(!d.findChild<QWidget *>(s(c))->isEnabled(), c);
        for (const char *c : {"edt_ExtCode", "btn_Prev", "btn_Next"})
            QVERIFY2(!d.findChild<QWidget *>(s(c))->isVisible(), c);
        QVERIFY(d.findChild<QWidget *>(s("edt_Name"))->isEnabled());
    }

    // "센터정보": the own center in modify mode; a rename reaches its
    // members and the dialog closes after the message.
    void centerInformationRenames()
    {
        actAsCenterHead();
        bool closed = false;
        onModal(s("FRMCENT01A"), [&](QDialog *d) {
            QCOMPARE(static_cast<CenterDialog *>(d)->titleText(), s("센터 수정"));
            QCOMPARE(d->findChild<QLineEdit *>(s("edt_Code"))->text(), s("0001"));
            d->findChild<QLineEdit *>(s("edt_Name"))->setText(s("강남본점"));
            QTest::keyClick(d->findChild<QLineEdit *>(s("edt_Name")), Qt::Key_F2);
            closed = !d->isVisible();
        });
        ScreenRegistry::menuCommand(s("N_CENTINFO"))(nullptr);
        QVERIFY(closed);
        QCOMPARE(cap.texts(), QStringList{s("자료가 수정되었습니다.")});
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM DISTRIBU WHERE D_CENTER = '0001' AND D_CENAME <> '강남본점'")).toInt(), 0);

        // A user whose center has no row is told so.
        cap.reset();
        AppContext().UserCenter = s("0099");
        ScreenRegistry::menuCommand(s("N_CENTINFO"))(nullptr);
        QCOMPARE(cap.texts(), QStringList{s("센터 정보가 없습니다: 0099")});
    }
};

QTEST_MAIN(TestCenterDialog)
#include "tst_centerdialog.moc"
