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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

class TestDiary : public QObject
{
    Q_OBJECT
    ScreenSuite suite;
    MessageCapture &cap = suite.cap;
    QTemporaryDir dir;
    QStringList pages;

    int entries(const QString &where)
    {
        return Db::main().scalar(s("SELECT COUNT(*) FROM DT_DIARY WHERE DD_DNO = '10001' AND ") + where).toInt();
    }
    void goTo(DiaryScreen &w, const QDate &d)
    {
        // a month ahead of the one wanted, then back with 이전달
        w.calendar()->model().date = d.addMonths(1);
        w.findChild<QPushButton *>(s("btn_PrevMonth"))->click();
        QCOMPARE(w.calendar()->model().date.month(), d.month());
    }

private slots:
    void initTestCase()
    {
        TESTDB_REQUIRE();
        suite.start();
        Report::setPreviewHandler([this](const Report::Layout &l, const QList<Report::Row> &r) {
            const QString pdf = dir.filePath(s("diary.pdf"));
            QVERIFY(Report::savePdf(pdf, l, r));
            pages = pdfPages(pdf);
            QVERIFY(Db::main().scalar(s("SELECT COUNT(*) FROM DT_DIARY_PRN")).toInt() > 0 || r.isEmpty());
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
        AppContext().CompanyName = s("강남센터");
        AppContext().LocalIp = s("192.168.0.10");
    }

    void calendar()
    {
        DiaryScreen w;
        w.resize(1200, 800);
        w.show();
        QTest::qWait(20);
        QCOMPARE(w.objectName(), s("FRMDIST50"));
        // searched at once: the center user's own row
        QCOMPARE(w.grid()->rowCount(), 1);
        QCOMPARE(w.grid()->value(0, s("D_NO")).toString().trimmed(), s("10001"));
        QCOMPARE(w.dateDisplay()->text(), QDate::currentDate().toString(s("yyyy/MM/dd")));
        DiaryCalendar *cal = w.calendar();
        QCOMPARE(cal->item(0, 0)->text(), s("일"));
        QCOMPARE(cal->model().dayAt(cal->currentRow(), cal->currentColumn()), QDate::currentDate().day());

        // November 2025 starts on a Saturday: day 1 in the last column
        goTo(w, QDate(2025, 11, 20));
        QCOMPARE(cal->model().dayAt(1, 6), 1);
        QCOMPARE(cal->model().dayAt(1, 5), 0);
        cal->setCurrentCell(1, 6);
        QCOMPARE(w.dateDisplay()->text(), s("2025/11/01"));
        cal->setCurrentCell(1, 2); // before day 1: refused
        QCOMPARE(cal->currentRow(), 1);
        QCOMPARE(cal->currentColumn(), 6);
        cal->setFocus();
        QTest::keyClick(cal, Qt::Key_Right); // Saturday → Sunday of the next row
        QCOMPARE(cal->currentRow(), 2);
        QCOMPARE(cal->currentColumn(), 0);
        QCOMPARE(w.dateDisplay()->text(), s("2025/11/02"));
        QTest::keyClick(cal, Qt::Key_Left);
        QCOMPARE(cal->currentRow(), 1);
        QCOMPARE(cal->currentColumn(), 6);
        cal->setCurrentCell(6, 1); // after the 30th: refused
        QCOMPARE(cal->currentRow(), 1);

        // February 2026 starts on a Sunday; 다음달 from January 31
        w.calendar()->model().date = QDate(2026, 1, 31);
        w.findChild<QPushButton *>(s("btn_NextMonth"))->click();
        QCOMPARE(w.dateDisplay()->text(), s("2026/02/28"));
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
        const QString shown = day.toString(s("yyyy/MM/dd"));

        // 업무등록: done today for a customer, with a call booked on the 10th
        bool ran = false;
        onModal(s("FRMDIST50A"), [&](QDialog *dlg) {
            auto *d = static_cast<DiaryDialog *>(dlg);
            ran = true;
            QCOMPARE(d->findChild<QLabel *>(s("L_Title"))->text(), s("일정 등록"));
            QCOMPARE(d->form()->collect().value(s("D_NAME")).toString(), s("김하늘"));
            QVERIFY(!d->findChild<QPushButton *>(s("btn_Prev"))->isEnabled());
            QVERIFY(!d->findChild<QPushButton *>(s("btn_Next"))->isEnabled());
            QVERIFY(!d->form()->widgetOf(s("DD_DNO"))->isEnabled());
            // 아니요 empties the day, 예 puts today back
            d->findChild<QRadioButton *>(s("rb_No"))->setChecked(true);
            QCOMPARE(d->form()->collect().value(s("DD_OKDATE")).toString(), QString());
            d->findChild<QRadioButton *>(s("rb_Yes"))->setChecked(true);
            QCOMPARE(d->form()->collect().value(s("DD_OKDATE")).toString(), QDate::currentDate().toString(s("yyyy/MM/dd")));
            // the checks in order
            QTest::keyClick(d, Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{s("고객명을 입력하세요.")});
            cap.reset();
            d->form()->setValue(s("DD_ACCNAME"), s("일정고객"));
            d->form()->setValue(s("DD_TYPE"), s("04"));
            QTest::keyClick(d, Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{s("예약일을 입력하세요.")});
            cap.reset();
            d->form()->setValue(s("DD_ACCNAME"), s("일정고객🙂"));
            d->form()->setValue(s("DD_DATE"), shown);
            d->form()->setValue(s("DD_SUBJECT"), s("다음 주문 안내 전화"));
            QTest::keyClick(d, Qt::Key_F2);
            QVERIFY2(cap.texts().value(0).startsWith(s("고 객 명")), qPrintable(cap.texts().value(0)));
            cap.reset();
            d->form()->setValue(s("DD_ACCNAME"), s("일정고객"));
            QTest::keyClick(d, Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{s("자료가 등록되었습니다.")});
        });
        QTest::keyClick(w.grid()->view(), Qt::Key_F2);
        QVERIFY(ran);
        cap.reset();
        QCOMPARE(entries(s("DD_ACCNAME = '일정고객'")), 2);
        QCOMPARE(w.entries()->rowCount(), 1); // the booking of the 10th
        QCOMPARE(w.entries()->value(0, s("TYPENM")).toString(), s("전화"));
        QCOMPARE(cal->model().lines[10], QStringList{s("04전화(0/1)")});
        QCOMPARE(w.findChild<QPlainTextEdit *>(s("mm_Subject"))->toPlainText(), s("다음 주문 안내 전화"));

        // 처리등록: the call made, and a visit booked on the 10th as well
        ran = false;
        onModal(s("FRMDIST50A"), [&](QDialog *dlg) {
            auto *d = static_cast<DiaryDialog *>(dlg);
            ran = true;
            QCOMPARE(d->findChild<QLabel *>(s("L_Title"))->text(), s("일정 처리"));
            QCOMPARE(d->form()->collect().value(s("DD_ACCNAME")).toString(), s("일정고객"));
            QCOMPARE(d->form()->collect().value(s("DD_OKDATE")).toString(), QDate::currentDate().toString(s("yyyy/MM/dd")));
            QVERIFY(d->form()->widgetOf(s("DD_ACCNAME"))->hasFocus());
            d->form()->setValue(s("DD_OKLIST"), s("통화 완료\n재구매 예정"));
            d->form()->setValue(s("DD_TYPE"), s("01"));
            d->form()->setValue(s("DD_DATE"), shown);
            QTest::keyClick(d, Qt::Key_F2);
            QCOMPARE(cap.texts(), QStringList{s("자료가 수정되었습니다.")});
        });
        QTest::keyClick(w.entries()->view(), Qt::Key_F4);
        QVERIFY(ran);
        cap.reset();
        QCOMPARE(cal->model().lines[10], (QStringList{s("01방문(0/1)"), s("04전화(1/1)")}));
        QCOMPARE(w.entries()->rowCount(), 2);
        QCOMPARE(entries(s("DD_TYPE = '04' AND DD_OKYN = 'Y' AND DD_DATE = '") + day.toString(s("yyyyMMdd")) + s("'")), 1);

        // a save that fails halfway leaves nothing
        ran = false;
        onModal(s("FRMDIST50A"), [&](QDialog *dlg) {
            auto *d = static_cast<DiaryDialog *>(dlg);
            ran = true;
            d->form()->setValue(s("DD_ACCNAME"), s("실패고객"));
            d->form()->setValue(s("DD_TYPE"), s("01"));
            d->form()->setValue(s("DD_DATE"), shown);
            {
                FaultTrigger fault(Db::main(), s("INSERT"), s("DT_DIARY"), s("NEW.DD_TYPE = '01'"));
                QTest::keyClick(d, Qt::Key_F2);
            }
            QVERIFY(cap.texts().value(0).startsWith(s("등록 실패\r\n\r\n")));
            QVERIFY(d->isVisible());
            d->reject();
        });
        QTest::keyClick(w.grid()->view(), Qt::Key_F2);
        QVERIFY(ran);
        cap.reset();
        QCOMPARE(entries(s("DD_ACCNAME = '실패고객'")), 0);

        // printouts: the week of the 10th and the 10th
        w.findChild<QPushButton *>(s("btn_Week"))->click();
        QVERIFY(cap.texts().isEmpty());
        QCOMPARE(pages.size(), 1);
        const QString week = pages.first();
        QVERIFY(week.contains(s("[주간일정]")));
        QVERIFY(week.contains(s("김하늘(10001)")));
        const QDate sunday = day.addDays(-(day.dayOfWeek() % 7));
        QVERIFY2(week.contains(sunday.toString(s("yyyy/MM/dd")) + s("~") + sunday.addDays(6).toString(s("yyyy/MM/dd"))), qPrintable(week));
        for (int i = 0; i < 7; ++i)
            QVERIFY(week.contains(sunday.addDays(i).toString(s("MM/dd")) + QLatin1Char('(')));
        QVERIFY(week.contains(s("[전화]일정고객-다음주문안내전화(처리:통화완료재구매예정)")));
        QVERIFY(week.contains(s("강남센터")));
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM DT_DIARY_PRN")).toInt(), 0);
        w.findChild<QPushButton *>(s("btn_Day"))->click();
        QVERIFY(pages.first().contains(s("[일일일정]")));
        QVERIFY(pages.first().contains(s("일짜:") + shown));
        QVERIFY(pages.first().contains(s("[방문]일정고객")));
        QCOMPARE(Db::main().scalar(s("SELECT COUNT(*) FROM DT_DIARY_PRN")).toInt(), 0);

        // a double click on an entry records its result (and nothing else)
        int opened = 0;
        onModal(s("FRMDIST50A"), [&](QDialog *dlg) {
            ++opened;
            QCOMPARE(static_cast<DiaryDialog *>(dlg)->findChild<QLabel *>(s("L_Title"))->text(), s("일정 처리"));
            dlg->reject();
        });
        emit w.entries()->view()->doubleClicked(w.entries()->view()->model()->index(0, 1));
        QTest::qWait(50);
        QCOMPARE(opened, 1);

        // delete: asked, done, the calendar follows
        w.entries()->setCurrentRow(0);
        QTest::keyClick(w.entries()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), (QStringList{s("일정을 삭제하시겠습니까?"), s("자료가 삭제되었습니다.")}));
        cap.reset();
        QCOMPARE(w.entries()->rowCount(), 1);
        w.entries()->setCurrentRow(0);
        QTest::keyClick(w.entries()->view(), Qt::Key_F6);
        cap.reset();
        QCOMPARE(w.entries()->rowCount(), 0);
        QVERIFY(cal->model().lines[10].isEmpty());
        QTest::keyClick(w.grid()->view(), Qt::Key_F6);
        QCOMPARE(cap.texts(), QStringList{s("삭제할 자료가 존재하지 않습니다.")});
    }
};

QTEST_MAIN(TestDiary)
#include "tst_diary.moc"
