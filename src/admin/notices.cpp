/*
 * Shows today's notices in one grid, with the body and attachments of the current notice below it,
 * and downloads an attachment over FTP on a double click. search fills the notice grid and makes
 * its first row current. A change of current row, or search itself, calls loadAttachments, which
 * refills the memo and the attachment grid from that row. download reads the hidden folder and
 * stored-name columns of the file grid. A process-wide chooser can take the place of the save-file
 * dialog.
 */
#include "admin/notices.h"
#include "admin/noticelogic.h"

#include "core/appcontext.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"
#include "core/querymodel.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// One function shared by every NoticeScreen. It stays empty until setSaveFileChooser sets it, and
// once set, download uses it instead of the dialog.
std::function<QString(const QString &)> &chooser()
{
    static std::function<QString(const QString &)> c;
    return c;
}
} // namespace

void NoticeScreen::setSaveFileChooser(std::function<QString(const QString &)> c) { chooser() = std::move(c); }

NoticeScreen::NoticeScreen(const FtpSettings &ftp, QWidget *parent)
    : ScreenBase(QStringLiteral("FRMCDNOTEB"), QStringLiteral("공지사항"), parent), m_ftp(ftp)
{
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("L_Title"));
    title->setStyleSheet(QStringLiteral("font-size:20px; font-weight:bold; color:#0F4E7B;"));
    setTitleLabel(title);
    m_search = new QPushButton(QStringLiteral("검색(F5)"), this);
    m_search->setObjectName(QStringLiteral("btn_Search"));
    auto *close = new QPushButton(QStringLiteral("닫기(ESC)"), this);
    close->setObjectName(QStringLiteral("btn_Close"));
    bindKey(Qt::Key_F5, m_search);
    setCloseButton(close);
    connect(m_search, &QPushButton::clicked, this, &NoticeScreen::search);

    m_notices = new DataGrid(QStringLiteral("TV_Notice"), this);
    m_notices->setColumns({GridColumn::text(QStringLiteral("제목"), QStringLiteral("G_TITLE"), 420).footerCount(),
                           GridColumn::number(QStringLiteral("첨부수"), QStringLiteral("CNT"), 60),
                           GridColumn::text(QStringLiteral("SN"), QStringLiteral("G_KEY")).hidden()});
    m_noticeModel = new LazyQueryModel(this);
    m_notices->setQueryModel(m_noticeModel);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("edt_Memo"));
    m_memo->setReadOnly(true);
    m_files = new DataGrid(QStringLiteral("TV_File"), this);
    m_files->setColumns({GridColumn::number(QStringLiteral("SN"), QStringLiteral("G_SN"), 40, QString()),
                         GridColumn::text(QStringLiteral("첨부파일명"), QStringLiteral("G_FNAME"), 360),
                         GridColumn::number(QStringLiteral("파일사이즈"), QStringLiteral("G_FSIZE"), 100),
                         GridColumn::text(QStringLiteral("키값"), QStringLiteral("G_KEY")).hidden(),
                         GridColumn::text(QStringLiteral("디렉토리"), QStringLiteral("G_FOLDER")).hidden(),
                         GridColumn::text(QStringLiteral("저장파일명"), QStringLiteral("G_FDIR")).hidden()});
    m_fileModel = new LazyQueryModel(this);
    m_files->setQueryModel(m_fileModel);
    // Each change of current row reloads the body and the files, with any failure handled by
    // runGuarded under the screen's caption.
    connect(m_notices->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { runGuarded(caption(), [this] { loadAttachments(); }); });
    // A double click downloads; Enter moves to the next field on both grids.
    connect(m_files, &DataGrid::doubleClicked, this, [this](int row) { download(row); });
    m_files->setEnterMovesOn(true);
    m_notices->setEnterMovesOn(true);

    auto *top = new QHBoxLayout;
    top->addWidget(title, 1);
    top->addWidget(m_search);
    top->addWidget(close);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(m_notices, 3);
    lay->addWidget(m_memo, 2);
    lay->addWidget(m_files, 2);
    setFixedSize(598, 538);
}

void NoticeScreen::afterShowing()
{
    search();
    m_notices->view()->setFocus();
}

void NoticeScreen::search()
{
    runGuarded(caption(), [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor when the lambda leaves, also when the query throws.
        struct Restore { ~Restore() { QApplication::restoreOverrideCursor(); } } restore;
        const Statement st = NoticeLogic::todays(Db::main().dialect(), AppContext().LoginMode);
        m_noticeModel->setQuery(Db::main(), st.sql, st.params);
        // Every row is fetched so the footer count and rowCount cover the whole list, not only the
        // first batch.
        while (m_noticeModel->canFetchMore())
            m_noticeModel->fetchMore();
        m_notices->refreshFooter();
        if (m_noticeModel->rowCount() > 0)
            m_notices->setCurrentRow(0);
        // Called directly as well, so an empty list still clears the body and the files, and a
        // first row that was already current still loads.
        loadAttachments();
    });
}

void NoticeScreen::loadAttachments()
{
    const int row = m_notices->currentRow();
    // Cleared first, so with no current row, or with a row that has no key, both stay empty.
    m_memo->clear();
    m_fileModel->clear();
    if (row < 0)
        return;
    m_memo->setPlainText(m_notices->value(row, QStringLiteral("G_MEMO")).toString());
    const QVariant key = m_notices->value(row, QStringLiteral("G_KEY"));
    if (key.isNull())
        return;
    const Statement st = NoticeLogic::attachments(key);
    m_fileModel->setQuery(Db::main(), st.sql, st.params);
    m_files->refreshFooter();
}

void NoticeScreen::download(int row)
{
    // A column count of 0 means the file model holds no query, as after loadAttachments cleared
    // it.
    if (row < 0 || m_fileModel->columnCount() == 0)
        return;
    const QString stored = m_files->value(row, QStringLiteral("G_FDIR")).toString();
    if (m_files->value(row, QStringLiteral("G_KEY")).isNull() || stored.isEmpty())
        return;
    const QString name = m_files->value(row, QStringLiteral("G_FNAME")).toString();
    // The suggested name is the attachment's own file name. An empty answer, as from a cancelled
    // dialog, stops the download.
    const QString local = chooser() ? chooser()(name) : QFileDialog::getSaveFileName(this, caption(), name);
    if (local.isEmpty())
        return;
    // The server path is the folder and the stored name joined by a backslash: folder "A" and
    // stored "x.dat" give "A\x.dat".
    const QString remote = m_files->value(row, QStringLiteral("G_FOLDER")).toString() + QLatin1Char('\\') + stored;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FtpClient ftp(m_ftp);
    // The download is tried only after the connect succeeds, and the error is read before the
    // disconnect.
    const bool ok = ftp.FtpConnect() && ftp.FtpDownload(remote, local);
    const QString error = ftp.lastError();
    ftp.FtpDisconnect();
    // The cursor is restored before any error box shows.
    QApplication::restoreOverrideCursor();
    if (!ok)
        MsgBox::error(error, caption());
}
