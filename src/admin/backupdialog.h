#pragma once
// 백업/복원: the daily copies of the embedded database beside it, a copy
// made now, and the database put back from a copy.
#include <QDialog>
#include <functional>

class DataGrid;
class QLabel;
class QPushButton;

class BackupDialog : public QDialog
{
    Q_OBJECT
public:
    // `restore` puts the database back from a copy (the main window's: it
    // closes the screens and starts the session again); true when done.
    BackupDialog(const QString &database, std::function<bool(const QString &file)> restore, QWidget *parent = nullptr);
    ~BackupDialog() override;

    DataGrid *copies() const { return m_copies; }
    // The copies in the folder, newest first.
    void reload();
    // 백업: today's copy made (again) off the window's thread.
    void backupNow();
    bool backingUp() const { return m_running; }
    // 복원: the focused copy, or `file` when given.
    void restoreFrom(const QString &file = {});
    // 다른 파일: where the file comes from; the default asks with the open-file dialog.
    static void setFileChooser(std::function<QString(const QString &folder)> chooser);

private:
    QString m_database;
    QString m_folder;
    std::function<bool(const QString &)> m_restore;
    DataGrid *m_copies;
    QLabel *m_state;
    QList<QPushButton *> m_buttons;
    bool m_running = false;
};
