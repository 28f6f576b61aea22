#pragma once
#include "kit/screen.h"
#include "members/diarylogic.h"

#include <QTableWidget>

class Form;
class LazyQueryModel;
class QLineEdit;
class QPlainTextEdit;

// FRMDIST50A: what was done for a customer and the next booking (mode 0), or
// the result of an entry (mode 1); mode 2 only shows it.
class DiaryDialog : public EditDialog
{
    Q_OBJECT
public:
    explicit DiaryDialog(QWidget *parent = nullptr);
    Form *form() const { return m_form; }
    // The member a new entry is written for (mode 0).
    void setMember(const QString &no) { m_member = no; }
    QString savedKey() const { return m_savedKey; }
    QString savedCustomer() const { return m_savedCustomer; }
    QString titleText() const override;

protected:
    void clearInputs() override;
    QString proposeKey() override;
    bool loadRecord(const QString &key) override;
    bool validate() override;
    void writeRecord(Connection &c) override;
    void afterSaved() override;

private:
    void findMember(bool withText);
    void findCustomer(bool withText);
    void settleMember(const QString &no);

    Form *m_form;
    QString m_member, m_savedKey, m_savedCustomer, m_written;
    Record m_record;
};

// The month of a member: weekday names in row 0, the days in rows 1 to 6,
// each day with its lines; cells outside the month cannot be chosen while a
// member is shown.
class DiaryCalendar : public QTableWidget
{
    Q_OBJECT
public:
    explicit DiaryCalendar(QWidget *parent = nullptr);
    DiaryLogic::Calendar &model() { return m_cal; }
    const DiaryLogic::Calendar &model() const { return m_cal; }
    // Whether a member's list is open (only then are cells chosen).
    void setActive(bool on) { m_active = on; }
    bool active() const { return m_active; }
    // Selects the cell of the current date's day.
    void selectDay();

signals:
    void dayChosen(int day);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void cellChanged(int row, int column, int previousRow, int previousColumn);
    DiaryLogic::Calendar m_cal;
    bool m_active = false;
    bool m_moving = false;
};

// FRMDIST50 회원일정등록: members, the focused member's month as a calendar,
// the entries of the chosen day, and the weekly and daily diaries.
class DiaryScreen : public ListScreen
{
    Q_OBJECT
public:
    explicit DiaryScreen(QWidget *parent = nullptr);
    DiaryCalendar *calendar() const { return m_calendar; }
    DataGrid *entries() const { return m_entries; }
    QLineEdit *dateDisplay() const { return m_date; }

    void workEntry();
    void resultEntry();
    void deleteEntry();
    void previousMonth() { moveMonth(-1); }
    void nextMonth() { moveMonth(+1); }
    void printWeek() { printDiary(true); }
    void printDay() { printDiary(false); }

protected:
    void fixScope() override;
    void afterShowing() override;
    void afterSearch() override;

private:
    QString member() const;
    void moveMonth(int n);
    // Builds the calendar for the current date and loads the day's entries.
    void rebuild();
    void loadEntries();
    void showMemos();
    void printDiary(bool weekly);

    DiaryCalendar *m_calendar;
    DataGrid *m_entries;
    LazyQueryModel *m_entryModel;
    QLineEdit *m_date;
    QPlainTextEdit *m_okList, *m_subject;
};
