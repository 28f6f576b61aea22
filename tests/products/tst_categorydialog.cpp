// The category entry from the category picker: "신규(F2)" registers a
// category and the picker hands it back as the choice, with its full code.
#include "app/screenregistry.h"
#include "core/appcontext.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/finddialog.h"
#include "products/categorydialog.h"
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
    // TESTDB_REQUIRE comes first, so a missing test database stops the case before anything is
    // opened. The screens are registered so that the pickers and entry dialogs named in onModal
    // can open. The capture is installed last, once, for both tests.
    void initTestCase()
    {
        TESTDB_REQUIRE();
        db = std::make_unique<TestDb>();
        db->openDemoAsMain(QDate(2026, 12, 12));
        actAsCenterHead();
        ScreenRegistry::registerAllScreens();
        cap.install();
    }
    // The main connection is closed before the TestDb that set it up is released.
    void cleanupTestCase()
    {
        MessageCapture::uninstall();
        Db::main().close();
        db.reset();
    }

    void newCategoryFromThePickerComesBackChosen()
    {
        // The expected new code is parent "01" plus the next two-digit child number. That number
        // is the count of four-character codes under "01" plus one, zero-padded to width 2 in base
        // 10. For example, three existing codes give "0104". This relies on the suggestion being
        // count plus one.
        const QString expected = QStringLiteral("01") + QStringLiteral("%1").arg(
            Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM SSMOT_CATE WHERE LENGTH(PC_CODE) = 4 AND SUBSTR(PC_CODE, 1, 2) = '01'")).toInt() + 1,
            2, 10, QLatin1Char('0'));
        // Each handler is registered before the action that opens its dialog. The outer one runs
        // when the picker opens, and it registers the inner one for the entry dialog that F2 on
        // btn_Search opens at the end of the outer handler.
        onModal(QStringLiteral("FIND_CATE"), [&](QDialog *f) {
            onModal(QStringLiteral("FRMGOOD03A"), [&](QDialog *d) {
                auto *parent = d->findChild<TEditColor *>(QStringLiteral("edt_PCode"));
                // The parent code is typed into a focused field. Focus then moves on to edt_Code,
                // which is when the suggestion is made.
                parent->setFocus();
                parent->setText(QStringLiteral("01"));
                auto *own = d->findChild<TEditColor *>(QStringLiteral("edt_Code"));
                own->setFocus(); // entering the field suggests the next code
                // QTRY_COMPARE keeps polling, so the suggestion may arrive after later events. The
                // field holds only the child part, the last two characters of the full code.
                QTRY_COMPARE(own->text(), expected.right(2));
                d->findChild<TEditColor *>(QStringLiteral("edt_Name"))->setText(QStringLiteral("새 중분류"));
                // F2 in the entry dialog saves the category, which closes it and hands it back to
                // the picker.
                QTest::keyClick(own, Qt::Key_F2);
            });
            QTest::keyClick(f->findChild<QPushButton *>(QStringLiteral("btn_Search")), Qt::Key_F2);
        });
        // With the handlers above armed, this call runs the picker modally and returns the full
        // four-character code of the chosen category.
        const QString key = Lookup::FindCategory(QString());
        QCOMPARE(key, expected);
        // The lookup context carries the chosen name in slot 2 and the text "2" in slot 3.
        QCOMPARE(AppContext().Lookup[2], QStringLiteral("새 중분류"));
        QCOMPARE(AppContext().Lookup[3], QStringLiteral("2"));
        // Exactly one message was shown during the whole run: the registration notice.
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("자료가 등록되었습니다.")});
    }

    // A code that is there already is refused before the insert, naming
    // 분류코드 and on its field, with the same words on both engines.
    void takenCodeIsRefused()
    {
        // The first test leaves its registration notice in the capture, so it is cleared here.
        cap.reset();
        // The smallest four-character code is one that is already taken. Its first two characters
        // go into the parent field, and the rest into edt_Code.
        const QString existing = Db::main().scalar(QStringLiteral("SELECT MIN(PC_CODE) FROM SSMOT_CATE WHERE LENGTH(PC_CODE) = 4")).toString();
        QVERIFY(!existing.isEmpty());
        // The row count taken before the save proves afterwards that nothing was inserted.
        const int before = Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM SSMOT_CATE")).toInt();
        CategoryDialog d;
        d.setup(DialogMode::New, QString());
        d.show();
        auto *parent = d.findChild<TEditColor *>(QStringLiteral("edt_PCode"));
        parent->setFocus();
        parent->setText(existing.left(2));
        auto *own = d.findChild<TEditColor *>(QStringLiteral("edt_Code"));
        own->setFocus();
        own->setText(existing.mid(2));
        d.findChild<TEditColor *>(QStringLiteral("edt_Name"))->setText(QStringLiteral("겹친 분류"));
        QTest::keyClick(d.findChild<TEditColor *>(QStringLiteral("edt_Name")), Qt::Key_F2);
        QCOMPARE(cap.texts(), QStringList{QStringLiteral("분류코드가 중복입니다.")});
        // After the refusal, focus is put back on the child-code field.
        QCOMPARE(d.focusWidget(), own);
        QCOMPARE(Db::main().scalar(QStringLiteral("SELECT COUNT(*) FROM SSMOT_CATE")).toInt(), before);
    }
};

QTEST_MAIN(TestCategoryDialog)
#include "tst_categorydialog.moc"
