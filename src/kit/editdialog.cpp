/*
 * Runs a modal edit dialog from its first show to its save. The first show calls enter(): a new
 * record gets cleared inputs and a proposed key, and any other mode loads the record of the key.
 * Previous and next step through the keys of the list screen's grid. Save runs the subclass's
 * checks, then its statements in one transaction, then the follow-up hooks, in a fixed order. The
 * flags m_entered, m_loaded and m_moving are shared by these paths: save refuses a dialog whose
 * record could not be loaded, and walking is off while a move is under way.
 */
#include "kit/editdialog.h"
#include "kit/form.h"
#include "kit/screen.h"

#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/exporter.h"
#include "kit/failure.h"
#include "core/helpers.h"
#include "kit/msgbox.h"
#include "kit/pending.h"
#include "kit/report.h"
#include "core/querymodel.h"
#include "core/rowsmodel.h"
#include "core/services.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QChildEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// ---- edit dialogs ---------------------------------------------------------

EditDialog::EditDialog(const QString &windowName, const QString &caption, QWidget *parent)
    : QDialog(parent), m_keys(new KeyMap(this))
{
    setObjectName(windowName);
    setWindowTitle(caption);
}

QString EditDialog::messageCaption() const
{
    // The title with "등록" taken out, so that titleText() can append the mode's own word without
    // repeating it.
    return Helpers::ReplaceAll(windowTitle(), QStringLiteral("등록"), QString());
}

QString EditDialog::titleText() const
{
    // Each mode appends its own word to the message caption; the return after the switch covers a
    // value outside the three modes.
    switch (m_mode) {
    case DialogMode::New: return messageCaption() + QStringLiteral(" 등록");
    case DialogMode::Modify: return messageCaption() + QStringLiteral(" 수정");
    case DialogMode::View: return messageCaption() + QStringLiteral(" 보기");
    }
    return messageCaption();
}

void EditDialog::setup(DialogMode mode, const QString &key, ListScreen *list)
{
    // Only stores the mode, key and list and refreshes the title and buttons; nothing is loaded
    // until the first show calls enter().
    m_mode = mode;
    m_key = key;
    m_list = list;
    showMode();
}

void EditDialog::setNavigationButtons(QAbstractButton *prev, QAbstractButton *next)
{
    m_prev = prev;
    m_next = next;
    connect(prev, &QAbstractButton::clicked, this, &EditDialog::previous);
    connect(next, &QAbstractButton::clicked, this, &EditDialog::next);
    // Called again so that the new buttons are enabled or disabled for the current mode and list
    // at once.
    showMode();
}

void EditDialog::showMode()
{
    // The title label and save button are optional; each is only touched when it has been set.
    if (m_title)
        m_title->setText(titleText());
    if (m_save)
        m_save->setEnabled(m_mode != DialogMode::View);
    showWalking();
}

void EditDialog::showWalking()
{
    // Previous and next walk the stored records of the list the dialog was
    // opened from; a new record has none to step from.
    const bool walk = !openedAlone() && m_mode != DialogMode::New && !m_moving;
    for (QAbstractButton *b : {m_prev, m_next})
        if (b)
            b->setEnabled(walk);
}

void EditDialog::clearInputs() { Helpers::ClearInputs(this); }

void EditDialog::switchToModify(const QString &key)
{
    m_mode = DialogMode::Modify;
    m_key = key;
    // The inputs already show the record just stored under this key, so a later save is not
    // refused as unloaded.
    m_loaded = true;
    showMode();
}

void EditDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // enter() runs on the first show only; hiding and showing the dialog again keeps what the
    // inputs hold.
    if (!m_entered) {
        m_entered = true;
        enter();
    }
}

void EditDialog::keyPressEvent(QKeyEvent *e)
{
    // Enter moves on instead of closing the dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool EditDialog::display(const QString &key)
{
    bool ok = false;
    // ok is set only when the guarded block reaches loadRecord()'s result; otherwise it keeps its
    // false.
    runGuarded(messageCaption(), [&] {
        clearInputs();
        ok = loadRecord(key);
    });
    return ok;
}

void EditDialog::enter()
{
    showMode();
    if (m_mode == DialogMode::New) {
        runGuarded(messageCaption(), [&] {
            clearInputs();
            // proposeKey() returns an empty key unless a subclass overrides it. m_loaded is set
            // after this block in every case, because an empty form is a valid new record.
            m_key = proposeKey();
        });
        m_loaded = true;
        return;
    }
    // A record that could not be shown is never saved from the empty form.
    m_loaded = display(m_key);
    if (!m_loaded && m_save)
        m_save->setEnabled(false);
}

void EditDialog::move(int step)
{
    if (!m_list || m_mode == DialogMode::New || m_moving)
        return;
    DataGrid *g = m_list->grid();
    // Example: the current row is 3 and rows 3 and 4 both carry key K. With step +1, row 4 has K
    // again, so the loop goes on to row 5, whose key becomes the target.
    int row = g->currentRow();
    // A record shown on several rows (a sale's lines) is passed over whole.
    do {
        row += step;
        if (row < 0) {
            MsgBox::info(QStringLiteral("처음입니다."), messageCaption());
            return;
        }
        if (row >= g->rowCount()) {
            // A list that is still being read may have more rows behind it.
            QAbstractItemModel *m = g->sourceModel();
            // fetchMore with an invalid parent asks the model for its next batch of rows; the row
            // count is checked again afterwards.
            if (m && m->canFetchMore({}))
                m->fetchMore({});
            if (row >= g->rowCount()) {
                MsgBox::info(QStringLiteral("끝입니다."), messageCaption());
                return;
            }
        }
    } while (m_list->keyOfRow(row) == m_key);
    const QString target = m_list->keyOfRow(row);
    // While m_moving is set, previous and next are disabled and a further move() returns at once.
    m_moving = true;
    showWalking();
    // The state changes only when the neighbour could be shown; otherwise
    // the record shown before is shown again, the list where it was.
    if (display(target)) {
        m_key = target;
        g->setCurrentRow(row);
    } else {
        // The record shown before is loaded again; if even that fails, saving is switched off, as
        // in enter().
        m_loaded = display(m_key);
        if (!m_loaded && m_save)
            m_save->setEnabled(false);
    }
    m_moving = false;
    showWalking();
}

void EditDialog::save()
{
    // Save is refused in view mode, after an entry whose record failed to load, and when
    // Pending::settle(this) returns false.
    if (m_mode == DialogMode::View || (m_entered && !m_loaded) || !Pending::settle(this))
        return;
    bool ok = false;
    runGuarded(messageCaption(), [&] { ok = validate(); });
    if (!ok)
        return;
    Connection &c = Db::main();
    std::optional<Failure> failed;
    {
        WaitCursor wait;
        // The wait cursor lives in this block, so it ends before any message below is shown.
        failed = attempt([&] { inTransaction(c, [&] { writeRecord(c); }); }, failurePrefix());
    }
    if (failed) {
        // a database error at the commit may have left the record stored
        bool stored = false;
        // Only a database failure is checked with storedDespiteFailure(); any other failure is
        // reported straight away.
        if (failed->database)
            runGuarded(messageCaption(), [&] { stored = storedDespiteFailure(); });
        if (!stored) {
            failed->show(messageCaption());
            // a refusal found inside the save (another workstation was
            // quicker) points at its field as the checks before it do
            if (!failed->column.isEmpty())
                focusColumn(failed->column);
            return;
        }
    }
    // saved() turns true before afterCommit() runs, so it holds even when the follow-up work stops
    // the save.
    m_saved = true;
    // the inputs still show what was written
    emit stored();
    bool followed = false;
    runGuarded(messageCaption(), [&] { followed = afterCommit(); });
    // Here the record is stored and stored() has been emitted, but no message is shown and the
    // inputs are not cleared.
    if (!followed)
        return;
    afterSaved();
    MsgBox::info(savedMessage(), messageCaption());
    // A dialog opened alone closes with accept(). From a list, a new record clears the form for
    // the next entry, and a modified one stays as it is.
    if (openedAlone()) {
        accept();
        return;
    }
    if (m_mode == DialogMode::New)
        runGuarded(messageCaption(), [&] {
            clearInputs();
            m_key = proposeKey();
        });
}

void EditDialog::focusColumn(const QString &column)
{
    // Only the first Form child found is asked; without a Form, nothing is focused.
    if (auto *form = findChild<Form *>())
        form->focus(column);
}

QString EditDialog::failurePrefix() const
{
    return m_mode == DialogMode::New ? QStringLiteral("등록 실패") : QStringLiteral("수정 실패");
}

QString EditDialog::savedMessage() const
{
    return m_mode == DialogMode::New ? QStringLiteral("자료가 등록되었습니다.") : QStringLiteral("자료가 수정되었습니다.");
}

bool EditDialog::runChecks(const Checks &checks, const std::function<void(const QString &)> &focus)
{
    // Any check that is not a Confirm is a refusal: its icon picks the message box, its column is
    // focused and the walk stops. A Confirm stops the walk only on No; on Yes the next check runs.
    for (const Check &c : checks) {
        if (c.kind == Check::Kind::Confirm) {
            if (!MsgBox::confirm(c.message)) {
                focus(c.column);
                return false;
            }
            continue;
        }
        switch (c.icon) {
        case Check::Icon::Information: MsgBox::info(c.message, messageCaption()); break;
        case Check::Icon::Warning: MsgBox::warn(c.message, messageCaption()); break;
        case Check::Icon::Error: MsgBox::error(c.message, messageCaption()); break;
        }
        focus(c.column);
        return false;
    }
    return true;
}

QHBoxLayout *EditDialog::standardButtons()
{
    auto *row = new QHBoxLayout;
    // The stretch comes first, so the four buttons sit at the right end of the row.
    row->addStretch();
    QPushButton *prev = Ui::button(this, "btn_Prev", QStringLiteral("이전(F5)"));
    QPushButton *next = Ui::button(this, "btn_Next", QStringLiteral("다음(F6)"));
    QPushButton *save = Ui::button(this, "btn_Save", QStringLiteral("저장(F2)"));
    QPushButton *close = Ui::button(this, "btn_Close", QStringLiteral("닫기(ESC)"));
    for (QPushButton *b : {prev, next, save, close})
        row->addWidget(b);
    setSaveButton(save);
    // setNavigationButtons() connects previous and next itself, so only save and close are
    // connected below.
    setNavigationButtons(prev, next);
    bindKey(Qt::Key_F2, save);
    bindKey(Qt::Key_F5, prev);
    bindKey(Qt::Key_F6, next);
    bindKey(Qt::Key_Escape, close);
    connect(save, &QPushButton::clicked, this, &EditDialog::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}
