#pragma once
#include "core/ftp.h"
#include "kit/screen.h"

#include <functional>

class DataGrid;
class LazyQueryModel;
class QPlainTextEdit;
class QPushButton;

// FRMCDNOTEB "공지사항": today's notices, the body and attachments of the
// focused one, and the download of an attachment.
class NoticeScreen : public ScreenBase
{
    Q_OBJECT
public:
    explicit NoticeScreen(const FtpSettings &ftp, QWidget *parent = nullptr);

    void search();
    void loadAttachments();
    // Downloads the attachment of a row of the attachment grid.
    void download(int row);

    DataGrid *notices() const { return m_notices; }
    DataGrid *files() const { return m_files; }
    QPlainTextEdit *memo() const { return m_memo; }

    // Where the file goes; the default asks with the save-file dialog.
    static void setSaveFileChooser(std::function<QString(const QString &suggested)> chooser);

protected:
    void afterShowing() override;

private:
    FtpSettings m_ftp;
    DataGrid *m_notices;
    DataGrid *m_files;
    LazyQueryModel *m_noticeModel;
    LazyQueryModel *m_fileModel;
    QPlainTextEdit *m_memo;
    QPushButton *m_search;
};
