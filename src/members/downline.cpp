/*
 * Shows a member's recommendation downline as a tree grid that opens lazily. load resolves the
 * typed number, asks DownlineLogic for the top member and its first level, and hands both to a
 * TreeRows. Opening a row later calls the child loader with that row's path, and 모두펼치기 calls the
 * all-below loader, capped at kMaxOpen. findNext walks to the next match below the top and opens
 * its branch. Every expansion uses the period captured at load in m_from and m_to, and m_top stays
 * empty until a load succeeds, which blocks finding and opening all before then.
 */
#include "members/downline.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/msgbox.h"

#include <QDate>
#include <QLineEdit>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {
QList<GridColumn> treeColumns()
{
    // The order here matches the values rowOf fills. The first column carries the tree, and the
    // name column's footer counts the members shown.
    return {
        GridColumn::text(u"계보"_s, u"TREE"_s, 260).footerText(u"인원"_s),
        GridColumn::text(u"회원명"_s, u"D_NAME_H"_s, 90).footerCount(u"#,##0 명"_s),
        GridColumn::text(u"직급"_s, u"D_JICNAME"_s, 80),
        GridColumn::number(u"본인PV"_s, u"P_SPV"_s, 90),
        GridColumn::number(u"그룹PV"_s, u"P_GRPSPV"_s, 100),
        GridColumn::number(u"추천수"_s, u"P_CHILDREN"_s, 60),
        GridColumn::text(u"센터명"_s, u"D_CENAME"_s, 90),
    };
}
} // namespace

DownlineScreen::DownlineScreen(QWidget *parent) : ListScreen(u"FRMDIST60"_s, u"추천계보"_s, {}, parent)
{
    using F = CriteriaField;
    setCriteria({F::text(u"edt_DNo"_s, u"회원No"_s), F::text(u"edt_DName"_s, u"회원명"_s),
                 F::dateRange(u"edt_SDate1"_s, u"edt_SDate2"_s, u"정산일"_s).emptyIsToday(), F::text(u"edt_Find"_s, u"계보찾기"_s)},
                3);
    // The name field only displays the member a load found, so it takes no typing or focus.
    criteria()->edit(u"edt_DName"_s)->setReadOnly(true);
    criteria()->edit(u"edt_DName"_s)->setFocusPolicy(Qt::NoFocus);
    addCommand("btn_Search", u"검색(F5)"_s, Qt::Key_F5, Right::Search, [this] { load(); });
    addCommand("btn_Find", u"찾기(F3)"_s, Qt::Key_F3, Right::Search, [this] { findNext(); });
    addCommand("btn_OpenAll", u"모두펼치기(F7)"_s, Qt::Key_F7, Right::Search, [this] { openAll(); });
    commands({Command::Excel, Command::Close});
    // Enter loads only when the user holds the search right.
    criteria()->setEnterAction(u"edt_DNo"_s, [this] {
        if (checkRight(Right::Search))
            load();
    });
    criteria()->setEnterAction(u"edt_Find"_s, [this] {
        if (checkRight(Right::Search))
            findNext();
    });
    // a changed number no longer names the member shown beside it
    connect(criteria()->edit(u"edt_DNo"_s), &QLineEdit::textEdited, this, [this] { criteria()->edit(u"edt_DName"_s)->clear(); });

    // The grid keeps its own rows rather than a query model, and its footer is computed from those
    // rows.
    grid()->setColumns(treeColumns());
    grid()->unboundModel();
    grid()->setFooterFromRows(true);
    // path.last() is the member being opened. Children are queried with the period of the tree
    // shown, not what the date fields hold now. rows is set only at the end of the guarded block,
    // so a failed query returns nullopt rather than an empty list.
    m_tree = new TreeRows(
        grid(), u"TREE"_s,
        [this](const QStringList &path) -> std::optional<QList<TreeRows::Row>> {
            std::optional<QList<TreeRows::Row>> rows;
            runGuarded(caption(), [&] {
                WaitCursor wait;
                QList<TreeRows::Row> list;
                for (const DownlineLogic::Node &n : DownlineLogic::children(Db::main(), path.last(), path, m_from, m_to))
                    list << rowOf(n);
                rows = list;
            });
            return rows;
        },
        this);
    // Past kMaxOpen members, tooMany drops the list and nullopt is returned. The warning comes
    // after runGuarded, so the wait cursor is already gone.
    m_tree->setAllLoader([this](const QStringList &path) -> std::optional<QList<TreeRows::Row>> {
        std::optional<QList<TreeRows::Row>> rows;
        bool tooMany = false;
        runGuarded(caption(), [&] {
            WaitCursor wait;
            QList<TreeRows::Row> list;
            for (const DownlineLogic::Placed &p : DownlineLogic::everythingBelow(Db::main(), path, m_from, m_to, kMaxOpen, &tooMany))
                list << rowOf(p.node, p.depth);
            if (!tooMany)
                rows = list;
        });
        if (tooMany)
            MsgBox::warn(u"아래 회원이 %1명을 넘어 모두 펼칠 수 없습니다.\r한 단계씩 펼치십시오."_s.arg(QLocale(QLocale::Korean).toString(kMaxOpen)),
                         caption());
        return rows;
    });
    // Opening or closing rows changes the member count, so the footer is refreshed.
    connect(m_tree, &TreeRows::shapeChanged, grid(), &DataGrid::refreshFooter);
}

void DownlineScreen::fixScope()
{
    ListScreen::fixScope();
    // Sets the default period, from Helpers::MonthStartBack(3, today) up to today, each time the
    // scope is fixed.
    criteria()->setValue(u"edt_SDate1"_s, Helpers::MonthStartBack(3, QDate::currentDate()).toString(u"yyyy/MM/dd"_s));
    criteria()->setValue(u"edt_SDate2"_s, QDate::currentDate().toString(u"yyyy/MM/dd"_s));
}

QString DownlineScreen::from() const { return criteria()->values().value(u"edt_SDate1"_s).toString(); }
QString DownlineScreen::to() const { return criteria()->values().value(u"edt_SDate2"_s).toString(); }

TreeRows::Row DownlineScreen::rowOf(const DownlineLogic::Node &n, int depth) const
{
    TreeRows::Row r;
    r.key = n.no;
    r.children = n.children;
    r.marked = n.cycle;
    r.depth = depth;
    // The values follow treeColumns: the tree column is left empty, and the group PV is blank for
    // a node marked as a cycle.
    r.values = {QVariant(), n.name, n.position, n.ownPv, n.cycle ? QVariant() : QVariant(n.groupPv), n.children, n.center};
    return r;
}

void DownlineScreen::load()
{
    QLineEdit *number = criteria()->edit(u"edt_DNo"_s);
    QString no;
    runGuarded(caption(), [&] { no = Lookup::FindMember(number->text().trimmed()); });
    // An empty number from the look-up stops before anything on screen changes.
    if (no.isEmpty())
        return;
    number->setText(no);
    const AppContextData &ctx = AppContext();
    const QString center = ctx.centerFixed() ? ctx.UserCenter : QString();
    std::optional<DownlineLogic::Node> top;
    QList<DownlineLogic::Node> children;
    bool ok = false;
    const QString f = from(), t = to();
    runGuarded(caption(), [&] {
        WaitCursor wait;
        top = DownlineLogic::top(Db::main(), no, center, f, t, &children);
        ok = true;
    });
    // ok stays false when the guarded query throws, leaving the shown tree as it was.
    if (!ok)
        return;
    // A new load, found or not, makes the next 찾기 start from the first match.
    m_lastFind.clear();
    m_lastFound.clear();
    if (!top) {
        // not a member this center may see
        m_top.clear();
        m_tree->clear();
        criteria()->edit(u"edt_DName"_s)->clear();
        MsgBox::info(u"회원을 찾을 수 없습니다."_s, caption());
        number->setFocus();
        return;
    }
    // The period is stored only once a top is found, so later expansions match the PV already
    // shown.
    m_top = top->no;
    m_from = f;
    m_to = t;
    criteria()->edit(u"edt_DName"_s)->setText(top->name);
    QList<TreeRows::Row> below;
    for (const DownlineLogic::Node &n : std::as_const(children))
        below << rowOf(n);
    m_tree->setTop(rowOf(*top), below);
    // Row 0 is the top member.
    grid()->setCurrentRow(0);
    grid()->view()->setFocus();
}

void DownlineScreen::findNext()
{
    const QString text = criteria()->edit(u"edt_Find"_s)->text().trimmed();
    // With no tree the focus goes to the number field; with no text it goes to the find field.
    if (m_top.isEmpty() || text.isEmpty()) {
        criteria()->edit(m_top.isEmpty() ? u"edt_DNo"_s : u"edt_Find"_s)->setFocus();
        return;
    }
    // Repeating the same text continues after the member found last, while new text starts from
    // the top.
    const QString after = text == m_lastFind ? m_lastFound : QString();
    QStringList path;
    bool ok = false;
    runGuarded(caption(), [&] {
        WaitCursor wait;
        path = DownlineLogic::pathTo(Db::main(), m_top, text, after);
        ok = true;
    });
    if (!ok)
        return;
    // No match clears the remembered search, so the next 찾기 starts from the beginning. The message
    // tells whether an earlier match had been found.
    if (path.isEmpty()) {
        m_lastFind.clear();
        m_lastFound.clear();
        MsgBox::info(after.isEmpty() ? u"계보에 찾는 회원이 없습니다."_s : u"더 찾는 회원이 없습니다. 다시 찾으면 처음부터 찾습니다."_s, caption());
        return;
    }
    const int row = m_tree->openPath(path);
    // A negative row means the branch was not opened, and the remembered search is left unchanged.
    if (row < 0)
        return;
    m_lastFind = text;
    m_lastFound = path.last();
    grid()->setCurrentRow(row);
    grid()->view()->scrollTo(grid()->view()->currentIndex(), QAbstractItemView::PositionAtCenter);
    grid()->view()->setFocus();
}

void DownlineScreen::openAll()
{
    const int row = grid()->currentRow();
    // Needs a shown tree and a current row; that row is selected again after opening.
    if (m_top.isEmpty() || row < 0)
        return;
    m_tree->openAll(row);
    grid()->setCurrentRow(row);
    grid()->view()->setFocus();
}
