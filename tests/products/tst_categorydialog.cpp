// The category entry from the category picker: "신규(F2)" registers a
// category and the picker hands it back as the choice, with its full code.
#include "app/screenregistry.h"
#include "core/appcontext.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/finddialog.h"
#include "capture.h"
#include "modal.h"
#include "testdb.h"

#include <QPushButton>
#include <QtTest>


class TestCategoryDialog : public QObject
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
        actAsCenterHead();
        ScreenRegistry::registerAllScreens();
        cap.install();
    }
    void cleanupTestCase()
    {
        MessageCapture::uninstall();
        Db::main().close();
        db.reset();
    }

    void newCategoryFromThePickerComesBackChosen()
    {
        const QString expected = QStringLiteral("01") + QStringLiteral("%1").arg(
            Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM SSMOT_CATE WHERE LENGTH(PC_CODE) = 4 AND SUBSTR(PC_CODE, 1, 2) = '01'")).toInt() + 1,
            2, 10, QLatin1Char('0'));
        onModal(QStringLiteral("FIND_CATE"), [&](QDialog *f) {
            onModal(QStringLiteral("FRMGOOD03A"), [&](QDialog *d) {
                auto *parent = d->findChild<TEditColor *>(QStringLiteral("edt_PCode"));
                parent->setFocus();
                parent->setText(QStringLiteral("01"));
                auto *own = d->findChild<TEditColor *>(QStringLiteral("edt_Code"));
                own->setFocus(); // entering the field suggests the next code
                QTRY_COMPARE(own->text(), expected.right(2));
                d->findChild<TEditColor *>(QStringLiteral("edt_Name"))->setText(QStringLiteral("새 중분류"));
                QTest::keyClick(own, Qt::Key_F2);
            });
            QTest::keyClick(f->findChild<QPushButton *>(QStringLiteral("btn_Search")), Qt::Key_F2);
        });
        const QString key = Lookup::FindCategory(QString());
        QCOMPARE(key, expected);
        QCOMPARE(AppContext().Lookup[2], QStringLiteral("새 중분류"));
        QCOMPARE(AppContext().Lookup[3], QStringLiteral("2"));
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("자료가 등록되었습니다.")});
    }
};

QTEST_MAIN(TestCategoryDialog)
#include "tst_categorydialog.moc"
