/*
 * Dialog for the embedded database's daily copies in the folder from Backup::dailyFolder. It lists
 * the copies, makes today's copy on a worker thread, and passes a chosen file to the caller's
 * restore function. While a copy runs, m_running is set and every button but close is disabled.
 * The worker reports back on the GUI thread through a queued call that checks whether the dialog
 * still exists. restoreFrom does nothing while m_running is set, and the dialog closes only when
 * restore reports success.
 */
#include "admin/backupdialog.h"

#include "core/database.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"
#include "server/backup.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QThread>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// A single chooser shared by every dialog in the process; setFileChooser replaces it for all later
// uses of the F5 command.
std::function<QString(const QString &)> &fileChooser()
{
    static std::function<QString(const QString &)> chooser = [](const QString &folder) {
        return QFileDialog::getOpenFileName(nullptr, u"백업 파일"_s, folder, u"데이터베이스 (*.db);;모든 파일 (*)"_s);
    };
    return chooser;
}
} // namespace

void BackupDialog::setFileChooser(std::function<QString(const QString &)> chooser) { fileChooser() = std::move(chooser); }

BackupDialog::BackupDialog(const QString &database, std::function<bool(const QString &)> restore, QWidget *parent)
    : QDialog(parent), m_database(database), m_folder(Backup::dailyFolder(database)), m_restore(std::move(restore))
{
    setObjectName(u"FRMCDBACKUP"_s);
    setWindowTitle(u"백업/복원"_s);
    auto *lay = new QVBoxLayout(this);
    auto *where = new QLabel(u"데이터베이스: %1\n백업 폴더: %2"_s.arg(QDir::toNativeSeparators(m_database), QDir::toNativeSeparators(m_folder)), this);
    where->setObjectName(u"L_Where"_s);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lay->addWidget(where);
    m_copies = new DataGrid(u"TV_Backups"_s, this);
    m_copies->setObjectName(u"TV_Backups"_s);
    // The size column's format gives one decimal place, and the footer counts the files.
    m_copies->setColumns({GridColumn::date(u"백업일"_s, u"B_DATE"_s, 100).footerText(u"합계"_s), GridColumn::text(u"파일"_s, u"B_FILE"_s, 240).footerCount(),
                          GridColumn::number(u"크기(MB)"_s, u"B_SIZE"_s, 90, u"#,##0.0"_s)});
    m_copies->unboundModel();
    lay->addWidget(m_copies, 1);
    m_state = new QLabel(this);
    m_state->setObjectName(u"L_State"_s);
    lay->addWidget(m_state);
    auto *row = new QHBoxLayout;
    row->addStretch();
    struct Command
    {
        const char *name;
        QString caption;
        QKeySequence key;
        std::function<void()> run;
    };
    // Each command becomes a button. Its key is a QShortcut that clicks the button, so the key
    // does nothing while the button is disabled. Close has no key here; Escape reaches reject()
    // through QDialog itself.
    const QList<Command> commands{
        {"btn_Backup", u"백업(F2)"_s, Qt::Key_F2, [this] { backupNow(); }},
        {"btn_Restore", u"복원(F4)"_s, Qt::Key_F4, [this] { restoreFrom(); }},
        {"btn_File", u"다른 파일(F5)"_s, Qt::Key_F5,
         [this] {
             // An empty result means the chooser was cancelled, and nothing is restored.
             if (const QString f = fileChooser()(m_folder); !f.isEmpty())
                 restoreFrom(f);
         }},
        {"btn_Close", u"닫기(ESC)"_s, {}, [this] { reject(); }},
    };
    for (const Command &c : commands) {
        QPushButton *b = Ui::button(this, c.name, c.caption);
        // Without this, Enter in the dialog could press an auto-default button, such as starting a
        // backup.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, c.run);
        if (!c.key.isEmpty())
            connect(new QShortcut(c.key, this), &QShortcut::activated, b, &QPushButton::click);
        row->addWidget(b);
        m_buttons << b;
    }
    lay->addLayout(row);
    resize(560, 420);
    reload();
}

BackupDialog::~BackupDialog() = default;

void BackupDialog::reload()
{
    auto *model = m_copies->unboundModel();
    // The grid is emptied first, so repeated reloads never duplicate rows.
    model->removeRows(0, model->rowCount());
    QList<QDate> days = Backup::dailyCopies(m_folder);
    // Reversed so the grid shows the newest copy first.
    std::reverse(days.begin(), days.end());
    for (const QDate &d : std::as_const(days)) {
        const QFileInfo f(QDir(m_folder).filePath(Backup::dailyName(d)));
        // The size is shown in mebibytes: a 3145728-byte file shows as 3.0.
        m_copies->addRow({d.toString(u"yyyyMMdd"_s), f.fileName(), f.size() / 1048576.0});
    }
    m_copies->refreshFooter();
    // The newest copy gets focus, so restore works at once without a click.
    if (m_copies->rowCount() > 0)
        m_copies->setCurrentRow(0);
}

void BackupDialog::backupNow()
{
    if (m_running)
        return;
    // The flag blocks a second backup or a restore until the worker's result arrives.
    m_running = true;
    for (QPushButton *b : std::as_const(m_buttons))
        b->setEnabled(b->objectName() == u"btn_Close"_s);
    m_state->setText(u"백업하고 있습니다..."_s);
    // The lambda captures copies of the paths, not `this`, so the worker thread never reads dialog
    // members. The QPointer becomes null if the dialog is destroyed before the result arrives.
    QThread *worker = QThread::create([database = m_database, folder = m_folder, dialog = QPointer<BackupDialog>(this)] {
        QString failure, file;
        try {
            // Only a DbError is caught and turned into failure text for the user.
            file = Backup::saveDaily(database, folder, QDate::currentDate());
        } catch (const DbError &e) {
            failure = e.text();
        }
        // Widgets may only be touched on the GUI thread, so the result is queued to qApp's thread.
        // qApp is used as the context rather than the dialog, and the lambda checks the dialog
        // itself.
        QMetaObject::invokeMethod(
            qApp,
            [dialog, failure, file] {
                // The dialog was closed and deleted while the copy ran, so there is nothing left
                // to update.
                if (!dialog)
                    return;
                dialog->m_running = false;
                for (QPushButton *b : std::as_const(dialog->m_buttons))
                    b->setEnabled(true);
                // The list is reloaded whether or not the copy failed, so it shows what is
                // actually in the folder.
                dialog->reload();
                dialog->m_state->setText(failure.isEmpty() ? u"백업했습니다: %1"_s.arg(QFileInfo(file).fileName()) : u"백업 실패"_s);
                if (!failure.isEmpty())
                    MsgBox::error(u"백업 실패\r\n\r\n"_s + failure, dialog->windowTitle());
            },
            Qt::QueuedConnection);
    });
    // The QThread object frees itself once its work has finished.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // Low priority keeps the copy from competing with the window's thread.
    worker->start(QThread::LowPriority);
}

void BackupDialog::restoreFrom(const QString &given)
{
    if (m_running)
        return;
    QString file = given;
    if (file.isEmpty()) {
        const int r = m_copies->currentRow();
        // With no focused row there is no file to restore, so the user is asked to pick one.
        if (r < 0 || r >= m_copies->rowCount()) {
            MsgBox::info(u"복원할 백업을 선택하십시오."_s, windowTitle());
            return;
        }
        // The grid holds only the file name; the full path is built from the backup folder.
        file = QDir(m_folder).filePath(m_copies->value(r, u"B_FILE"_s).toString());
    }
    // With no restore function, or when it returns false, the dialog stays open.
    if (m_restore && m_restore(file))
        accept();
}
