/*
 * The line grid of a stock document editor and its commands. The constructor builds a DataGrid
 * over a LinesModel and wires in the quantity check, code commits, double clicks, key presses and
 * four buttons; the Options given by the editor decide how a line starts, the price basis, the
 * lock and the removal refusal. A product reaches a line through pickProduct, which runs the
 * product look-up and then either loads the picked product or clears the line while keeping its
 * number. Style picks and Delete change a copy of the line and write it back through setLine. The
 * buttons are children of the owner and sit in m_buttons, which the editor places itself.
 */
#include "stock/movelines.h"

#include "core/appcontext.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/msgbox.h"
#include "kit/screen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

using MoveEdit::Line;

// The model gets m_options.lock, so the grid and the model judge locks alike. This works only
// because m_options is declared before m_model and is already moved in when the model is built.
MoveLines::MoveLines(const QString &caption, Options options, const QList<GridColumn> &columns, QWidget *owner)
    : QObject(owner), m_caption(caption), m_options(std::move(options)), m_grid(new DataGrid(u"TV_Lines"_s, owner)),
      m_model(new MoveEdit::LinesModel(m_options.lock, this)), m_buttons(new QHBoxLayout), m_owner(owner)
{
    m_grid->setColumns(columns);
    m_grid->setTableModel(m_model);
    m_grid->setEditable(true);
    m_grid->setClearOnEdit(true);
    // Only QTY cells are checked. A non-empty refusal keeps the cell from being stored. An
    // accepted text is stored as the whole number, so typing "3" stores 3.
    m_grid->setCellCheck(caption, [](int, const QString &field, const QString &typed, QVariant &value) -> QString {
        if (field != QLatin1String("QTY"))
            return {};
        qint64 q = 0;
        const QString refusal = MoveEdit::quantityRefusal(typed, &q);
        if (refusal.isEmpty())
            value = q;
        return refusal;
    });
    // The filter sits on the view, so eventFilter sees key presses before the view handles them.
    m_grid->view()->installEventFilter(this);
    // a typed code becomes its product as soon as the cell is stored
    connect(m_grid, &DataGrid::cellCommitted, this, [this](int row, const QString &field) {
        if (field == QLatin1String("GCODE"))
            codeTyped(row);
    });
    connect(m_model, &MoveEdit::LinesModel::edited, m_grid, &DataGrid::refreshFooter);
    connect(m_grid, &DataGrid::doubleClicked, this, [this](int) {
        const QString f = m_grid->currentField();
        if (f == QLatin1String("TYPE1NM"))
            pickStyle(1);
        else if (f == QLatin1String("TYPE2NM"))
            pickStyle(2);
    });
    // name is the button's object name and caption its label. Buttons appear in this order before
    // the stretch.
    const struct
    {
        const char *name, *caption;
        std::function<void()> run;
    } commands[] = {{"btn_AddLine", "상품추가", [this] { addLine(); }},
                    {"btn_DelLine", "상품삭제", [this] { removeLine(); }},
                    {"btn_Type1", "종류1", [this] { pickStyle(1); }},
                    {"btn_Type2", "종류2", [this] { pickStyle(2); }}};
    for (const auto &cmd : commands) {
        auto *b = Ui::button(owner, cmd.name, QString::fromUtf8(cmd.caption));
        connect(b, &QPushButton::clicked, this, cmd.run);
        m_buttons->addWidget(b);
    }
    m_buttons->addStretch();
}

// A row outside the model counts as locked, so callers given row -1 do nothing. Only Lock::None
// unlocks; a QuantityOnly line is locked here too, which blocks its product and style look-ups.
bool MoveLines::locked(int row) const
{
    return row < 0 || row >= m_model->rowCount() || m_options.lock(m_model->line(row)) != MoveEdit::Lock::None;
}

// The code just stored in the cell becomes the look-up text.
void MoveLines::codeTyped(int row)
{
    pickProduct(row, m_model->line(row).code);
}

void MoveLines::pickProduct(int row, const QString &typed)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    runGuarded(m_caption, [&] {
        Line l = m_model->line(row);
        // Serial 0 marks a line that never had a product. It is rebuilt from the lines above it,
        // so row 2 is numbered after rows 0 and 1, and the typed code is carried over.
        if (l.serial == 0) {
            // a new line: the number after the line above, origin and defaults
            Line fresh = m_options.fresh(m_model->lines().mid(0, row));
            fresh.code = l.code;
            l = fresh;
        }
        // An empty result means nothing was picked.
        const QString code = Lookup::FindProduct(u"판매"_s, QString(), typed);
        if (code.isEmpty()) {
            // nothing found: the line's product goes, its number stays
            Line cleared = m_options.fresh({});
            cleared.serial = l.serial;
            m_model->setLine(row, cleared);
            return;
        }
        // another code picked loads that product
        MoveEdit::loadProduct(Db::main(), l, code, m_options.basis(l));
        m_model->setLine(row, l);
        // The cursor moves to QTY so that the quantity is typed next.
        m_grid->setCurrentCell(row, u"QTY"_s);
        m_grid->view()->setFocus();
    });
}

void MoveLines::addLine()
{
    int row = m_grid->currentRow();
    // An empty current line is reused; otherwise a blank line is appended at the end.
    if (row < 0 || !m_model->line(row).code.isEmpty())
        row = m_model->append(Line());
    m_grid->setCurrentCell(row, u"GCODE"_s);
    pickProduct(row, QString());
}

void MoveLines::removeLine()
{
    const int row = m_grid->currentRow();
    // Rows without a product are ignored without a message.
    if (row < 0 || row >= m_model->rowCount() || m_model->line(row).code.isEmpty())
        return;
    const Line &l = m_model->line(row);
    if (const QString why = m_options.removalRefusal(l); !why.isEmpty()) {
        MsgBox::info(why, m_caption);
        return;
    }
    if (!MsgBox::confirm(u"["_s + l.name + u"] 상품을 "_s + u"삭제하시겠습니까?"_s))
        return;
    m_model->removeLine(row);
    // The cursor stays at the same index, clamped to the new last row. For example, removing row 4
    // of 5 leaves rows 0–3, and qMin(4, 3) selects row 3.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentCell(qMin(row, m_model->rowCount() - 1), u"GCODE"_s);
}

void MoveLines::pickStyle(int group)
{
    const int row = m_grid->currentRow();
    if (row < 0 || m_model->line(row).code.isEmpty() || locked(row))
        return;
    runGuarded(m_caption, [&] {
        // The look-up reports its pick through AppContext().Lookup, with the code in [1] and the
        // name in [2], so both are read right after it. An empty code leaves the line as it was.
        Lookup::FindStyle(QString::number(group), m_model->line(row).code);
        const QString code = AppContext().Lookup[1];
        if (code.isEmpty())
            return;
        Line l = m_model->line(row);
        (group == 1 ? l.type1 : l.type2) = code;
        (group == 1 ? l.type1Name : l.type2Name) = AppContext().Lookup[2];
        m_model->setLine(row, l);
    });
}

bool MoveLines::eventFilter(QObject *o, QEvent *e)
{
    // Only key presses on the view while no cell is being edited are handled here; everything else
    // takes the default path. Returning true swallows the key.
    if (o != m_grid->view() || e->type() != QEvent::KeyPress || m_grid->editing())
        return QObject::eventFilter(o, e);
    const int key = static_cast<QKeyEvent *>(e)->key();
    const QString f = m_grid->currentField();
    const int row = m_grid->currentRow();
    // The product look-up is refused on locked lines, while pickStyle checks the lock itself. In
    // other columns the key falls through to the view.
    if (key == Qt::Key_F1 || key == Qt::Key_Space) {
        if (f == QLatin1String("GCODE") && !locked(row))
            pickProduct(row, QString());
        else if (f == QLatin1String("TYPE1NM"))
            pickStyle(1);
        else if (f == QLatin1String("TYPE2NM"))
            pickStyle(2);
        else
            return false;
        return true;
    }
    // Delete clears a style's code and name together.
    if (key == Qt::Key_Delete && (f == QLatin1String("TYPE1NM") || f == QLatin1String("TYPE2NM")) && !locked(row)) {
        Line l = m_model->line(row);
        (f == QLatin1String("TYPE1NM") ? l.type1 : l.type2).clear();
        (f == QLatin1String("TYPE1NM") ? l.type1Name : l.type2Name).clear();
        m_model->setLine(row, l);
        return true;
    }
    // This adds a line only when the last line has a product, so repeated Down presses leave at
    // most one blank line at the end.
    if (key == Qt::Key_Down && row == m_model->rowCount() - 1 && !m_model->line(row).code.isEmpty()) {
        // below the last line: a new one to type a product into
        const int added = m_model->append(Line());
        m_grid->setCurrentCell(added, u"GCODE"_s);
        return true;
    }
    if (key == Qt::Key_PageDown) {
        auto *save = m_owner->findChild<QPushButton *>(u"btn_Save"_s);
        auto *next = m_owner->findChild<QPushButton *>(u"btn_Next"_s);
        (save && save->isEnabled() ? save : next)->setFocus();
        return true;
    }
    return false;
}
