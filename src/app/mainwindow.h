#pragma once
#include "core/ftp.h"

#include <QDate>
#include <QMainWindow>
#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTabBar;
class QTimer;

// FRMMAIN: the menu, the child screens with one tab each, the status bar,
// login at first showing and on request, password change, notices.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(const FtpSettings &ftp = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens a screen by window name, or brings it to the front when open.
    QWidget *OpenScreen(const QString &windowName);
    // Runs the login dialog; on OK updates the caption and the status bar.
    bool LogIn();
    // "로그인" command: closes the screens (after confirmation) and logs in again.
    void ReLogin();
    void ChangePassword();

    QMdiArea *mdiArea() const { return m_mdi; }
    QTabBar *tabBar() const { return m_tabs; }
    QLabel *statusPanel(int n) const; // 1..6
    QList<QWidget *> screens() const;
    int tabIndex(const QString &windowName) const;
    const FtpSettings &ftpSettings() const { return m_ftp; }

    // The embedded database copied at the first start of each day (and at
    // the first hour of a new day while the program runs), off the user's
    // thread; the status bar's sixth panel says when the copy failed or the
    // newest is more than two days old.
    void startDailyBackups(const QString &database, int days, int months);

    // Puts the embedded database back from a checked copy: asks, closes every
    // screen (a screen that stays open stops it), restores, and starts the
    // session again with the login. True when restored.
    bool restoreDatabase(const QString &database, const QString &file);

    // Tests replace the first-showing steps that need a user.
    static void setSkipFirstShowing(bool skip);

signals:
    // The first login was cancelled: the program ends (the window is closed).
    void firstLoginCancelled();

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

    // A dialog of the shell in the middle of the screen.
    void centreOnScreen(QWidget *dialog);

private:
    // 바둑판식/계단식: the screens arranged, the window left as it is.
    void arrange(void (QMdiArea::*how)());
    void tile();
    void buildMenu();
    void firstShowing();
    void updateChildSize();
    void removeScreenTab(const QString &windowName);
    void selectActiveTab();
    void tabClicked(int index);
    int imageOf(const QString &windowName) const;

    QMdiArea *m_mdi;
    QTabBar *m_tabs;
    QList<QLabel *> m_panels;
    QTimer *m_clock;
    QLabel *m_readRoute = nullptr; // where the lists read, when not where the settings say
    FtpSettings m_ftp;
    bool m_firstShown = false;
    // daily backups
    void runDailyBackup();
    QString m_backupDatabase;
    int m_backupDays = 7, m_backupMonths = 12;
    QDate m_backupDay;     // the day last run for
    bool m_backupRunning = false;
};
