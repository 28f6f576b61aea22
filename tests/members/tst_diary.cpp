// 회원일정등록 on screen, on the demo data: the center user's own row and
// month at once, months starting on a Saturday and on a Sunday, cells
// outside the month refused, Right/Left wrapping rows, the month moved by
// 이전달/다음달 (Jan 31 → Feb's end), entries recorded through the dialog
// (a work entry with a booking, a result with a new booking, a killed
// save), an entry deleted, and the weekly and daily diaries read back from
// their PDF with their rows gone afterwards.
#include "core/appcontext.h"
#include "kit/datagrid.h"
#include "kit/form.h"
#include "kit/report.h"
#include "members/diary.h"
#include "modal.h"
#include "pdftext.h"
#include "screensuite.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestDiary : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;
    QTemporaryDir dir;
    QStringList pages;

    int entries(const QString &where)
    {
        return Db::main().scalar(u"SELECT COUNT(*) FROM DT_DIARY WHERE DD_DNO = '10001' AND "_s + where).toInt();
    }
    void goTo(DiaryScreen &w, const QDate &d)
    {
        // a month ahead of the one wanted, then back with 이전달
        w.calendar()->model().date = d.addMonths(1);
        w.findChild<QPushButton *>(u"btn_PrevMonth"_s)->click();
        QCOMPARE(w.calendar()->model().date.month(), d.month());
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start();
        Report::setPreviewHandler([this](const Report::Layout &l, const QList<Report::Row> &r) {
            const QString pdf = dir.filePath(u"diary.pdf"_s);
            QVERIFY(Report::savePdf(pdf, l, r));
            pages = pdfPages(pdf);
            QVERIFY(Db::main().scalar(u"SELECT COUNT(*) FROM DT_DIARY_PRN"_s).toInt() > 0 || r.isEmpty());
        });
    }
    void cleanupTestCase()
    {
        Report::setPreviewHandler({});
        suite.stop();
    }
    void init()
    {
        suite.reset();
        AppContext().CompanyName = u"강남센터"_s;
        AppContext().LocalIp = u"192.168.0.10"_s;
    }

    void calendar()
    {
        DiaryScreen w;
        w.resize(1200, 800);
        w.show();
        QTest::qWait(20);
        QCOMPARE(w.objectName(), u"FRMDIST50"_s);
        // searched at once: the center user's own row
        QCOMPARE(w.grid()->rowCount(), 1);
        QCOMPARE(w.grid()->value(0, u"D_NO"_s).toString().trimmed(), u"10001"_s);
        QCOMPARE(w.dateDisplay()->text(), QDate::currentDate().toString(u"yyyy/MM/dd"_s));
        DiaryCalendar *cal = w.calendar();
        QCOMPARE(cal->item(0, 0)->text(), u"일"_s);
        QCOMPARE(cal->model().dayAt(cal->currentRow(), cal->currentColumn()), QDate::currentDate().day());

        // November 2025 starts on a Saturday: day 1 in the last column
        goTo(w, QDate(2025, 11, 20));
        QCOMPARE(cal->model().dayAt(1, 6), 1);
        QCOMPARE(cal->model().dayAt(1, 5), 0);
        cal->setCurrentCell(1, 6);
        QCOMPARE(w.dateDisplay()->text(), u"2025/11/01"_s);
        cal->setCurrentCell(1, 2); // before day 1: refused
        QCOMPARE(cal->currentRow(), 1);
        QCOMPARE(cal->currentColumn(), 6);
        cal->setFocus();
        QTest::keyClick(cal, Qt::Key_Right); // Saturday → Sunday of the next row
        QCOMPARE(cal->currentRow(), 2);
        QCOMPARE(cal->currentColumn(), 0);
        QCOMPARE(w.dateDisplay()->text(), u"2025/11/02"_s);
        QTest::keyClick(cal, Qt::Key_Left);
        QCOMPARE(cal->currentRow(), 1);
        QCOMPARE(cal->currentColumn(), 6);
        cal->setCurrentCell(6, 1); // after the 30th: refused
        QCOMPARE(cal->currentRow(), 1);

        // February 2026 starts on a Sunday; 다음달 from January 31
        w.calendar()->model().date = QDate(2026, 1, 31);
        w.findChild<QPushButton *>(u"btn_NextMonth"_s)->click();
        QCOMPARE(w.dateDisplay()->text(), u"2026/02/28"_s);
        QCOMPARE(cal->model().dayAt(1, 0), 1);
        QCOMPARE(cal->currentRow(), 4);
        QCOMPARE(cal->currentColumn(), 6);
        QVERIFY(cap.texts().isEmpty());
    }

    void entryFlows()
    {
        DiaryScreen w;
        w.resize(1200, 800);
        w.show();
        QTest::qWait(20);
        const QDate month = QDate::currentDate().addMonths(3);
        const QDate day(month.year(), month.month(), 10);
        goTo(w, day);
        DiaryCalendar *cal = w.calendar();
        cal->setCurrentCell(cal->model().rowOf(10), cal->model().columnOf(10));
        QCOMPARE(w.entries()->rowCount(), 0);
        const QString shown = day.toString(u"yyyy/MM/dd"_s);

        // 업무등록: done today for a customer, with a call booked on the 10th
        bool ran = false;
        onModal(u"FRMDIST50A"_s, [&](QDialog *dlg) {
            auto *d = static_cast<DiaryDialog *>(dlg);
            ran = true;
            QCOMPARE(d->findChild<QLabel *>(u"L_Title"_s)->text(), u"일정 등록"_s);
            QCOMPARE(d->form()->collect().value(u"D_NAME"_s).toString(), u"김하늘"_s);
            QVERIFY(!d->findChild<QPushButton *>(u"btn_Prev"_s)->isEnabled());
            QVERIFY(!d->findChild<QPushButton *>(u"btn_Next"_s)->isEnabled());
            QVERIFY(!d->form()->widgetOf(u"DD_DNO"_s)->isEnabled());
            // 아니요 empties the day, 예 puts today back
            d->findChild<QRadioButton *>(u"rb_No"_s)->setChecked(true);
            QCOMPARE(d->form()->collect().value(u"DD_OKDATE"_s).toString(), QString());
            d->findChild<QRadioButton *>(u"rb_Yes"_s)->setChecked(true);
            QCOMPARE(d->form()->collect().value(u"DD_OKDATE"_s).toString(), QDate::currentDate().toString(u"yyyy/MM/dd"_s));
            // the checks in order
            QTest::keyClick(d, Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{u"고객명을 입력하세요."_s});
            cap.reset();
            d->form()->setValue(u"DD_ACCNAME"_s, u"일정고객"_s);
            d->form()->setValue(u"DD_TYPE"_s, u"04"_s);
            QTest::keyClick(d, Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{u"예약일을 입력하세요."_s});
            cap.reset();
            d->form()->setValue(u"DD_ACCNAME"_s, u"일정고객🙂"_s);
            d->form()->setValue(u"DD_DATE"_s, shown);
            d->form()->setValue(u"DD_SUBJECT"_s, u"다음 주문 안내 전화"_s);
            QTest::keyClick(d, Qt::Key_F2);
            QVERIFY2(cap.texts().value(0).startsWith(u"고 객 명"_s), qPrintable(cap.texts().value(0)));
            cap.reset();
            d->form()->setValue(u"DD_ACCNAME"_s, u"일정고객"_s);
            QTest::keyClick(d, Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{u"자료가 등록되었습니다."_s});
        });
        QTest::keyClick(w.grid()->view(), Qt::Key_F2);
        QVERIFY(ran);
        cap.reset();
        QCOMPARE(entries(u"DD_ACCNAME = '일정고객'"_s), 2);
        QCOMPARE(w.entries()->rowCount(), 1); // the booking of the 10th
        QCOMPARE(w.entries()->value(0, u"TYPENM"_s).toString(), u"전화"_s);
        QCOMPARE(cal->model().lines[10], QStringList{u"04전화(0/1)"_s});
        QCOMPARE(w.findChild<QPlainTextEdit *>(u"mm_Subject"_s)->toPlainText(), u"다음 주문 안내 전화"_s);

        // 처리등록: the call made, and a visit booked on the 10th as well
        ran = false;
        onModal(u"FRMDIST50A"_s, [&](QDialog *dlg) {
            auto *d = static_cast<DiaryDialog *>(dlg);
            ran = true;
            QCOMPARE(d->findChild<QLabel *>(u"L_Title"_s)->text(), u"일정 처리"_s);
            QCOMPARE(d->form()->collect().value(u"DD_ACCNAME"_s).toString(), u"일정고객"_s);
            // the booking was never done: no day is shown, and none is assumed
            QCOMPARE(d->form()->collect().value(u"DD_OKDATE"_s).toString(), QString());
            QVERIFY(d->form()->widgetOf(u"DD_ACCNAME"_s)->hasFocus());
            d->form()->setValue(u"DD_OKLIST"_s, u"통화 완료\n재구매 예정"_s);
            d->form()->setValue(u"DD_TYPE"_s, u"01"_s);
            d->form()->setValue(u"DD_DATE"_s, shown);
            QTest::keyClick(d, Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{u"처리일을 입력하세요."_s});
            QCOMPARE(entries(u"DD_ACCNAME = '일정고객' AND DD_TYPE = '01'"_s), 0);
            cap.reset();
            d->form()->setValue(u"DD_OKDATE"_s, shown);
            QTest::keyClick(d, Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{u"자료가 수정되었습니다."_s});
        });
        QTest::keyClick(w.entries()->view(), Qt::Key_F4);
        QVERIFY(ran);
        cap.reset();
        QCOMPARE(cal->model().lines[10], (QStringList{u"01방문(0/1)"_s, u"04전화(1/1)"_s}));
        QCOMPARE(w.entries()->rowCount(), 2);
        QCOMPARE(entries(u"DD_TYPE = '04' AND DD_OKYN = 'Y' AND DD_DATE = '"_s + day.toString(u"yyyyMMdd"_s) + u"'"_s), 1);

        // a save that fails halfway leaves nothing
        ran = false;
        onModal(u"FRMDIST50A"_s, [&](QDialog *dlg) {
            auto *d = static_cast<DiaryDialog *>(dlg);
            ran = true;
            d->form()->setValue(u"DD_ACCNAME"_s, u"실패고객"_s);
            d->form()->setValue(u"DD_TYPE"_s, u"01"_s);
            d->form()->setValue(u"DD_DATE"_s, shown);
            {
                FaultTrigger fault(Db::main(), u"INSERT"_s, u"DT_DIARY"_s, u"NEW.DD_TYPE = '01'"_s);
                QTest::keyClick(d, Qt::Key_F2);
            }
            QVERIFY(cap.texts().value(0).startsWith(u"등록 실패\r\n\r\n"_s));
            QVERIFY(d->isVisible());
            d->reject();
        });
        QTest::keyClick(w.grid()->view(), Qt::Key_F2);
        QVERIFY(ran);
        cap.reset();
        QCOMPARE(entries(u"DD_ACCNAME = '실패고객'"_s), 0);

        // printouts: the week of the 10th and the 10th
        w.findChild<QPushButton *>(u"btn_Week"_s)->click();
        QVERIFY(cap.texts().isEmpty());
        QCOMPARE(pages.size(), 1);
        const QString week = pages.first();
        QVERIFY(week.contains(u"[주간일정]"_s));
        QVERIFY(week.contains(u"김하늘(10001)"_s));
        const QDate sunday = day.addDays(-(day.dayOfWeek() % 7));
        QVERIFY2(week.contains(sunday.toString(u"yyyy/MM/dd"_s) + u"~"_s + sunday.addDays(6).toString(u"yyyy/MM/dd"_s)), qPrintable(week));
        for (int i = 0; i < 7; ++i)
            QVERIFY(week.contains(sunday.addDays(i).toString(u"MM/dd"_s) + QLatin1Char('(')));
        QVERIFY(week.contains(u"[전화]일정고객-다음주문안내전화(처리:통화완료재구매예정)"_s));
        QVERIFY(week.contains(u"강남센터"_s));
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM DT_DIARY_PRN"_s).toInt(), 0);
        w.findChild<QPushButton *>(u"btn_Day"_s)->click();
        QVERIFY(pages.first().contains(u"[일일일정]"_s));
        QVERIFY(pages.first().contains(u"일짜:"_s + shown));
        QVERIFY(pages.first().contains(u"[방문]일정고객"_s));
        QCOMPARE(Db::main().scalar(u"SELECT COUNT(*) FROM DT_DIARY_PRN"_s).toInt(), 0);

        // a double click on an entry records its result (and nothing else)
        int opened = 0;
        onModal(u"FRMDIST50A"_s, [&](QDialog *dlg) {
            ++opened;
            QCOMPARE(static_cast<DiaryDialog *>(dlg)->findChild<QLabel *>(u"L_Title"_s)->text(), u"일정 처리"_s);
            dlg->reject();
        });
        emit w.entries()->view()->doubleClicked(w.entries()->view()->model()->index(0, 1));
        QTest::qWait(50);
        QCOMPARE(opened, 1);

        // delete: asked, done, the calendar follows
        w.entries()->setCurrentRow(0);
        QTest::keyClick(w.entries()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), (QStringList{u"일정을 삭제하시겠습니까?"_s, u"자료가 삭제되었습니다."_s}));
        cap.reset();
        QCOMPARE(w.entries()->rowCount(), 1);
        w.entries()->setCurrentRow(0);
        QTest::keyClick(w.entries()->view(), Qt::Key_F6);
        cap.reset();
        QCOMPARE(w.entries()->rowCount(), 0);
        QVERIFY(cal->model().lines[10].isEmpty());
        QTest::keyClick(w.grid()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), QStringList{u"삭제할 자료가 존재하지 않습니다."_s});
    }
};

QTEST_MAIN(TestDiary)
#include "tst_diary.moc"

