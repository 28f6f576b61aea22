/*
 * The waybill import dialog and the table model that shows the sheet in it. The constructor fills
 * the company list and `carrierChosen` puts the company's stored first row in the box. `load`
 * picks a file, and `loadFile` reads it through `SheetReader` and `WaybillImport::rowsOf` into the
 * model, whose row 0 holds the field headings; `applyLayout` then names the stored columns.
 * Headings are changed through `pickField` and `chooseField`, and rows are marked in the IGNORE
 * column. `save` rebuilds the layout from the headings and checks every row. It writes nothing if
 * any row is refused, and otherwise stores a changed layout and then writes every box in one
 * transaction.
 */
#include "delivery/waybillimportdialog.h"

#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/failure.h"
#include "kit/msgbox.h"
#include "kit/screen.h"
#include "kit/showmsg.h"

#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const char *kCaption = "송장일괄등록";
// The same text serves as the window title, the title label and the caption of every message box.
QString caption() { return QString::fromUtf8(kCaption); }

// A single static holder shared by every dialog; while it is empty, `load` falls back to
// `QFileDialog`.
std::function<QString(QWidget *)> &filePicker()
{
    static std::function<QString(QWidget *)> picker;
    return picker;
}
} // namespace

// ---- the sheet model ---------------------------------------------------------

void SheetRowsModel::setRows(const QList<QStringList> &rows, int columns)
{
    // A reset rather than row inserts, because the column count changes with each sheet.
    beginResetModel();
    m_rows = rows;
    m_columns = columns;
    // Every heading starts empty and every ignore mark is dropped, so a new sheet has no fields
    // named until `applyLayout` runs.
    m_headings = QStringList(columns);
    m_ignored.clear();
    endResetModel();
}

void SheetRowsModel::setHeading(int column, const QString &field)
{
    // Headings are 1-based sheet columns, while the model column is `column + 1` because NO and
    // IGNORE come first: sheet column 1 is model column 2.
    if (column < 1 || column > m_columns)
        return;
    m_headings[column - 1] = field;
    emit dataChanged(index(0, column + 1), index(0, column + 1));
}

// Out-of-range columns give an empty heading, so callers may ask about any column.
QString SheetRowsModel::heading(int column) const { return column >= 1 && column <= m_columns ? m_headings.at(column - 1) : QString(); }

// The model row equals the sheet row: row 0 is the heading row and `m_rows[r - 1]` is sheet row r,
// since `rowsOf` starts at row 1.
void SheetRowsModel::toggleIgnored(int sheetRow)
{
    if (m_ignored.contains(sheetRow))
        m_ignored.remove(sheetRow);
    else
        m_ignored.insert(sheetRow);
    emit dataChanged(index(sheetRow, 1), index(sheetRow, 1));
}

// One row more than the sheet for the heading row, so even an empty model shows one row.
int SheetRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()) + 1; }
// Two leading columns, NO and IGNORE, before the sheet columns.
int SheetRowsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns + 2; }

QVariant SheetRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int r = index.row(), c = index.column();
    // Row 0 is the heading row, drawn bold on a highlighted background.
    if (r == 0) {
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        if (role == Qt::BackgroundRole)
            return QColor(0xFF, 0xF2, 0xB3);
        // Columns NO and IGNORE have no heading; `value` gives empty text past the list's end.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return c >= 2 ? m_headings.value(c - 2) : QString();
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The NO column shows the model row, which is the sheet row number.
    if (c == 0)
        return r;
    if (c == 1)
        return m_ignored.contains(r) ? u"Y"_s : QString();
    // `value` shows cells past a short row's end as blank.
    return m_rows.at(r - 1).value(c - 2);
}

QVariant SheetRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::UserRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return u"NO"_s;
    if (section == 1)
        return u"IGNORE"_s;
    // Section 2 gives "C1", the same name `loadFile` gives the grid column of sheet column 1.
    return u"C%1"_s.arg(section - 1);
}

// ---- the dialog ------------------------------------------------------------------

void WaybillImportDialog::setFilePicker(std::function<QString(QWidget *)> picker) { filePicker() = std::move(picker); }

WaybillImportDialog::WaybillImportDialog(QWidget *parent)
    : QDialog(parent), m_carrier(Ui::named(new TComboBoxQel(this), "cb_Carrier")), m_first(Ui::named(new QLineEdit(this), "edt_FirstRow")),
      m_grid(new DataGrid(u"TV_Sheet"_s, this)), m_model(new SheetRowsModel(this)), m_keys(new KeyMap(this))
{
    setObjectName(u"FRMTRAN01B"_s);
    setWindowTitle(caption());
    auto *title = Ui::named(new TLabelEffect(this), "L_Title");
    title->setText(caption());
    // The box may still be left empty, so every read goes through `qMax(1, toInt())`.
    m_first->setValidator(new QIntValidator(1, 1000000, m_first));
    m_first->setMaximumWidth(80);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u"택배사"_s, this));
    top->addWidget(m_carrier, 1);
    top->addWidget(new QLabel(u"데이타시작행"_s, this));
    top->addWidget(m_first);
    auto *loadButton = Ui::button(this, "btn_Load", u"일괄등록"_s);
    top->addWidget(loadButton);
    m_grid->setTableModel(m_model);
    // The filter lets Space and Enter toggle IGNORE marks.
    m_grid->view()->installEventFilter(this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *save = Ui::button(this, "btn_Save", u"저장(F2)"_s);
    auto *close = Ui::button(this, "btn_Close", u"닫기(ESC)"_s);
    buttons->addWidget(save);
    buttons->addWidget(close);
    m_keys->bind(Qt::Key_F2, save);
    m_keys->bind(Qt::Key_Escape, close);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(top);
    lay->addWidget(m_grid, 1);
    lay->addLayout(buttons);
    resize(1000, 640);

    connect(loadButton, &QPushButton::clicked, this, &WaybillImportDialog::load);
    connect(save, &QPushButton::clicked, this, &WaybillImportDialog::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click toggles only in the IGNORE column; the row passed is the model row, which is
    // also the sheet row.
    connect(m_grid, &DataGrid::doubleClicked, this, [this](int row) {
        if (m_grid->currentField() == QLatin1String("IGNORE"))
            toggle(row);
    });
    // A click on the heading row of a sheet column opens the field choice; "C3" gives sheet column
    // 3.
    connect(m_grid->view(), &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.row() == 0 && m_grid->currentField().startsWith(QLatin1Char('C')))
            pickField(m_grid->currentField().mid(1).toInt());
    });
    // `textEdited` fires only on user edits, so the `setText` in `carrierChosen` does not mark the
    // layout as changed.
    connect(m_first, &QLineEdit::textEdited, this, [this] { m_changed = true; });

    // If reading the companies fails, the failure is shown and the combo stays empty.
    runGuarded(caption(), [&] {
        const QList<WaybillImport::Carrier> list = WaybillImport::carriers(Db::main());
        QStringList items, keys;
        for (const WaybillImport::Carrier &k : list) {
            items << k.name;
            keys << k.code;
        }
        m_carrier->setItems(items, keys);
    });
    // Connected after filling, so filling does not reload a layout; the explicit call below still
    // loads the first company's layout.
    connect(m_carrier, &QComboBox::currentIndexChanged, this, [this] { carrierChosen(); });
    if (m_carrier->count() > 0)
        m_carrier->setCurrentIndex(0);
    carrierChosen();
    // Starts with only the heading row and the NO and 무시 columns.
    m_model->setRows({}, 0);
    m_grid->setColumns({GridColumn::number(u"No"_s, u"NO"_s, 50, QString()), GridColumn::text(u"무시"_s, u"IGNORE"_s, 40).centered()});
}

void WaybillImportDialog::carrierChosen()
{
    runGuarded(caption(), [&] {
        // A company with no stored layout gets the default one; `m_changed` is then set, so that
        // layout is stored at the first save.
        const WaybillImport::Layout l = WaybillImport::layout(Db::main(), m_carrier->GetItemKey());
        m_first->setText(QString::number(l.firstRow));
        m_changed = !l.stored;
        if (m_loaded)
            applyLayout();
    });
}

void WaybillImportDialog::applyLayout()
{
    // The column names come from the database, not from the screen. For example, a stored
    // `lineColumn` 3 and `numberColumn` 5 name C3 "출고No" and C5 "송장번호" and clear every other
    // heading.
    const WaybillImport::Layout l = WaybillImport::layout(Db::main(), m_carrier->GetItemKey());
    m_applying = true;
    for (int col = 1; col <= m_model->sheetColumns(); ++col)
        m_model->setHeading(col, col == l.lineColumn ? u"출고No"_s : col == l.numberColumn ? u"송장번호"_s : QString());
    m_applying = false;
    if (!l.stored)
        m_changed = true; // the default layout is remembered at the first save
}

void WaybillImportDialog::load()
{
    // A file is read only for a chosen company, because `rowsOf` converts that company's time
    // columns.
    if (m_carrier->GetItemKey().isEmpty()) {
        MsgBox::info(u"엑셀양식폼을 선택하세요."_s, caption());
        return;
    }
    const QString path = filePicker() ? filePicker()(this)
                                      : QFileDialog::getOpenFileName(this, u"엑셀파일(테이블구조)"_s, QString(),
                                                                     u"엑셀파일 (*.xls *.xlsx *.csv *.XLS *.XLSX *.CSV);;모든파일 (*)"_s);
    // An empty path means the choice was cancelled, and nothing changes.
    if (!path.isEmpty())
        loadFile(path);
}

bool WaybillImportDialog::loadFile(const QString &path)
{
    FormShowMsg *notice = FormShowMsg::instance();
    notice->start(u"엑셀 파일을 읽는 중..."_s);
    try {
        // On a read failure the message is shown and the grid keeps the sheet it had.
        m_sheet = SheetReader::read(path);
    } catch (const SheetReadError &e) {
        notice->finish();
        MsgBox::warn(e.message(), caption());
        return false;
    }
    notice->progress(60);
    // The first row only decides where time columns start being converted; every sheet row still
    // reaches the model.
    const int first = qMax(1, m_first->text().toInt());
    const QList<QStringList> rows = WaybillImport::rowsOf(m_sheet, m_carrier->GetItemKey(), first);
    m_model->setRows(rows, m_sheet.columnCount());
    QList<GridColumn> cols{GridColumn::number(u"No"_s, u"NO"_s, 50, QString()), GridColumn::text(u"무시"_s, u"IGNORE"_s, 40).centered()};
    // One grid column per sheet column, named C1, C2, ..., to match `headerData` and the click
    // handler.
    for (int c = 1; c <= m_sheet.columnCount(); ++c)
        cols << GridColumn::text(QString::number(c), u"C%1"_s.arg(c), 150);
    m_grid->setColumns(cols);
    // This is set before `applyLayout`, so later company changes also rename the columns.
    m_loaded = true;
    applyLayout();
    notice->finish();
    m_grid->view()->setFocus();
    return true;
}

void WaybillImportDialog::chooseField(int column, const QString &field)
{
    if (column < 1 || column > m_model->sheetColumns())
        return;
    // Choosing the current field again neither clears other headings nor marks the layout as
    // changed.
    if (m_model->heading(column) == field)
        return;
    // a field takes one column
    if (!field.isEmpty())
        for (int c = 1; c <= m_model->sheetColumns(); ++c)
            if (c != column && m_model->heading(c) == field)
                m_model->setHeading(c, QString());
    m_model->setHeading(column, field);
    m_changed = true;
}

void WaybillImportDialog::pickField(int column)
{
    // The menu is built once and refilled on each opening, because its actions capture the column.
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName(u"FieldChoice"_s);
    }
    m_menu->clear();
    // The empty choice clears the column's field.
    for (const QString &field : {QString(), u"출고No"_s, u"송장번호"_s}) {
        QAction *a = m_menu->addAction(field.isEmpty() ? u"(사용 안 함)"_s : field);
        a->setCheckable(true);
        a->setChecked(m_model->heading(column) == field);
        connect(a, &QAction::triggered, this, [this, column, field] { chooseField(column, field); });
    }
    // over the heading cell, without holding the caller
    const QModelIndex i = m_grid->view()->currentIndex();
    // `popup` does not block, so the click handler returns while the menu is open.
    m_menu->popup(m_grid->view()->viewport()->mapToGlobal(m_grid->view()->visualRect(i).bottomLeft()));
}

void WaybillImportDialog::toggle(int row)
{
    // Row 0 is the heading row and cannot be ignored.
    if (row < 1 || row > m_model->rows().size())
        return;
    m_model->toggleIgnored(row);
}

WaybillImport::Layout WaybillImportDialog::layoutShown() const
{
    WaybillImport::Layout l;
    l.firstRow = qMax(1, m_first->text().toInt());
    // A field with no heading reaches `check` as column 0.
    l.lineColumn = l.numberColumn = 0;
    for (int c = 1; c <= m_model->sheetColumns(); ++c) {
        if (m_model->heading(c) == u"출고No"_s)
            l.lineColumn = c;
        else if (m_model->heading(c) == u"송장번호"_s)
            l.numberColumn = c;
    }
    return l;
}

void WaybillImportDialog::save()
{
    // The grid's pending edit must be committed first; if it cannot be, nothing is saved.
    if (!m_grid->commitEdit())
        return;
    const QString carrier = m_carrier->GetItemKey();
    if (carrier.isEmpty()) {
        MsgBox::info(u"엑셀양식폼을 선택하세요."_s, caption());
        return;
    }
    // With nothing loaded, save does nothing and says nothing.
    if (!m_loaded || m_model->rows().isEmpty())
        return;
    const WaybillImport::Layout l = layoutShown();
    WaybillImport::Checked checked;
    bool ok = false;
    // If `check` throws, `runGuarded` shows the failure and `ok` stays false.
    runGuarded(caption(), [&] {
        checked = WaybillImport::check(Db::main(), m_model->rows(), l, m_model->ignored(), AppContext().UserCenter);
        ok = true;
    });
    if (!ok)
        return;
    // A single refused row stops the whole save, and the report lists every refused row.
    if (!checked.refusals.isEmpty()) {
        MsgBox::warn(WaybillImport::report(checked.refusals), caption());
        return;
    }
    // All rows ignored or empty leaves nothing to write.
    if (checked.entries.isEmpty())
        return;
    if (!MsgBox::confirm(u"송장번호를 \r\n등록 하시겠습니까?"_s))
        return;
    Connection &c = Db::main();
    // The layout is stored in its own transaction before the boxes, so a later failure to write
    // the boxes leaves it stored. `m_changed` is cleared only after it is stored.
    if (m_changed) {
        const QString failure = WaybillImport::storeLayout(c, carrier, l);
        if (!failure.isEmpty()) {
            MsgBox::error(u"등록 실패\r\n\r\n"_s + failure, caption());
            return;
        }
        m_changed = false;
    }
    std::optional<Failure> failed;
    {
        WaitCursor wait;
        // `write` runs inside the transaction opened here, and `attempt` turns a throw into the
        // failure shown below. The wait cursor ends with the block, before any message appears.
        failed = attempt([&] { inTransaction(c, [&] { WaybillImport::write(c, carrier, checked.entries); }); }, u"등록 실패"_s);
    }
    if (failed) {
        failed->show(caption());
        return;
    }
    // Read through `saved()`.
    m_saved = true;
    MsgBox::info(u"자료가 등록되었습니다."_s, caption());
}

bool WaybillImportDialog::eventFilter(QObject *o, QEvent *e)
{
    // In the IGNORE column, Space, Return and Enter toggle the current row and move down one row,
    // so repeated presses mark consecutive rows. The key is consumed.
    if (o == m_grid->view() && e->type() == QEvent::KeyPress && m_grid->currentField() == QLatin1String("IGNORE")) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int row = m_grid->currentRow();
            toggle(row);
            if (row + 1 < m_model->rowCount())
                m_grid->setCurrentCell(row + 1, u"IGNORE"_s);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
