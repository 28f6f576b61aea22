/*
 * Provides the two list pages of the 주문입고등록 tabbed screen. PendingPage lists order shipments still
 * awaiting receipt, lets the user tick rows, type received quantities and record them with a date
 * and remark; ReceiptsPage lists the receipts made and deletes ticked ones. Each page builds its
 * query through ReceivingLogic from its criteria values, the main database's dialect and the
 * current user scope, and runs its writes through ReceivingLogic on Db::main(), reporting the
 * Result and searching again afterwards. The pages use different criteria keys (the receipts ones
 * end in 2, 3 or 4), though both carry the screen id FRMCENT50.
 */
#include "orders/receiving.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/rowsmodel.h"
#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "kit/fieldnav.h"
#include "kit/msgbox.h"
#include "orders/receivinglogic.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString today() { return QDate::currentDate().toString(u"yyyy/MM/dd"_s); }
// Day 01 of the current month, in the same yyyy/MM/dd form as today().
QString monthStart() { return QDate::currentDate().toString(u"yyyy/MM/"_s) + u"01"_s; }

GridColumn plain(const char *caption, const char *field, int width = 80) { return GridColumn::text(QString::fromUtf8(caption), QString::fromUtf8(field), width); }
// A caption-less, 26-pixel centered column flagged as a tick column.
GridColumn tick(const char *field)
{
    GridColumn c = GridColumn::text(QString(), QString::fromUtf8(field), 26).centered();
    c.tick = true;
    return c;
}

// Maps the Result's icon to the matching message box; Icon::None shows nothing.
void report(const ReceivingLogic::Result &r, const QString &caption)
{
    using Icon = ReceivingLogic::Result::Icon;
    switch (r.icon) {
    case Icon::Error: MsgBox::error(r.message, caption); break;
    case Icon::Warning: MsgBox::warn(r.message, caption); break;
    case Icon::Info: MsgBox::info(r.message, caption); break;
    case Icon::None: break;
    }
}

// The combo's codes are "1" for 주문출고일자 and "2" for 주문일자, in that order.
CriteriaField dateKinds(const char *key)
{
    return CriteriaField::combo(QString::fromUtf8(key), u"일자구분"_s, [] { return CodeList::fixed({"주문출고일자", "주문일자"}, {"1", "2"}); });
}
CriteriaField sorts(const char *key)
{
    return CriteriaField::combo(QString::fromUtf8(key), u"정렬방법"_s, [] { return CodeList::fixed({"등록순", "상품순", "센터순"}, {"1", "2", "3"}); });
}

// ---- 주문입고: what is still on its way ------------------------------------

class PendingPage : public ListScreen
{
public:
    PendingPage(const QString &caption, QWidget *parent) : ListScreen(u"FRMCENT50"_s, caption, {}, parent), m_rows(new RowsModel(this))
    {
        setCriteria({dateKinds("cb_DateType"), CriteriaField::dateRange(u"edt_SDate1"_s, u"edt_SDate2"_s, u"기간"_s).emptyIsToday(),
                     CriteriaField::text(u"edt_GoodName"_s, u"상품명"_s), CriteriaField::text(u"edt_GoodCode"_s, u"상품No"_s),
                     CriteriaField::text(u"edt_ONO"_s, u"주문출고번호"_s),
                     CriteriaField::combo(u"cb_Center"_s, u"센터명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
                     sorts("cb_Sort")});
        commands({Command::Search});
        // Added between Search and Excel, then moved below the list in the constructor.
        m_receive = addCommand("btn_Receive", u"입고(F2)"_s, Qt::Key_F2, Right::Modify, [this] { receive(); });
        commands({Command::Excel, Command::Close});
        // Enter on the last criterion moves focus to Search rather than running it.
        criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });

        grid()->setColumns({tick("SEL_DATA"),
                            plain("주문출고번호", "S_ONO", 100).footerText(u"합계"_s),
                            GridColumn::number(u"SN"_s, u"S_SERIALNO"_s, 36),
                            GridColumn::date(u"주문출고일자"_s, u"S_DATE"_s, 86).footerCount(u"#,##0건"_s),
                            GridColumn::date(u"주문일자"_s, u"O_DATE"_s, 80),
                            plain("센터명", "C_NAME", 90),
                            plain("상품명", "S_GNAME_F", 200),
                            GridColumn::number(u"출고수량"_s, u"S_QTY"_s, 64).footerSum(),
                            GridColumn::number(u"미입고"_s, u"REMAIN_QTY"_s, 64).footerSum(),
                            [] {
                                GridColumn c = GridColumn::number(u"입고수량"_s, u"IN_QTY"_s, 64);
                                c.editable = true;
                                return c;
                            }(),
                            plain("KEY", "S_ONOSN").hidden(),
                            plain("창고", "S_STOCK").hidden(),
                            plain("센터", "S_CENTER").hidden(),
                            plain("상품코드", "S_GCODE").hidden(),
                            plain("TYPE1", "S_TYPE1").hidden(),
                            plain("TYPE2", "S_TYPE2").hidden(),
                            plain("등급", "S_GRADE").hidden()});
        // Only IN_QTY can be edited, matching the one editable grid column.
        m_rows->setEditableFields({u"IN_QTY"_s});
        setRowsModel(m_rows);
        grid()->setEditable(true);
        // An accepted entry is replaced by the parsed whole number q, so the model stores a number
        // rather than the typed text; a non-empty refusal returned here rejects the edit.
        grid()->setCellCheck(caption, [](int, const QString &, const QString &, QVariant &value) -> QString {
            qint64 q = 0;
            const QString refusal = MoveLogic::wholeQuantityRefusal(value, &q);
            if (refusal.isEmpty())
                value = q;
            return refusal;
        });

        auto *panel = new QWidget(this);
        panel->setObjectName(u"P_Receive"_s);
        auto *row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 4, 0, 0);
        m_date = Ui::named(new TEditColor(panel), "edt_InDate");
        FieldNav::DateNoExit(m_date, caption);
        m_remark = Ui::named(new TEditColor(panel), "edt_Remark");
        m_remark->setMaxLength(100);
        row->addWidget(new QLabel(u"입고일자"_s, panel));
        row->addWidget(m_date);
        row->addWidget(new QLabel(u"비고사항"_s, panel));
        row->addWidget(m_remark, 1);
        // 입고 stands below the list beside what it uses
        removeFromCommandRow(m_receive);
        row->addWidget(m_receive);
        // Enter moves from the receipt date to the remark, and from the remark to the receive
        // button.
        FieldNav::NextPos(m_date);
        FieldNav::NextReturn(m_date);
        FieldNav::NextReturn(m_remark, [this] { m_receive->setFocus(); });
        addBelowList(panel);
        setFirstInput(criteria()->edit(u"edt_SDate1"_s));
    }

protected:
    void fixScope() override
    {
        ListScreen::fixScope();
        // The period is reset to the start of the month through today, both combos to their first
        // entry and the receipt date to today.
        criteria()->setValue(u"edt_SDate1"_s, monthStart());
        criteria()->setValue(u"edt_SDate2"_s, today());
        // The guard skips a combo that is missing or has no entries.
        for (const char *c : {"cb_DateType", "cb_Sort"})
            if (TComboBoxQel *b = criteria()->combo(QString::fromUtf8(c)); b && b->count() > 0)
                b->setCurrentIndex(0);
        m_date->setText(today());
    }
    Statement buildSearch() override { return ReceivingLogic::pending(criteriaValues(), Db::main().dialect(), UserScope::current()); }

private:
    void receive()
    {
        // A cell still being edited is committed first so its quantity is in the model before the
        // ticked rows are read; a refused value stops here.
        if (!grid()->commitEdit())
            return;
        QList<ReceivingLogic::Ticked> ticked;
        // Each ticked row keeps its grid index, so a refusal can point back to its cell.
        for (int r : grid()->tickedRows())
            ticked << ReceivingLogic::Ticked{r, m_rows->row(r)};
        const ReceivingLogic::Refusal refusal = ReceivingLogic::check(ticked, m_remark->text());
        if (!refusal.text.isEmpty()) {
            if (refusal.warning)
                MsgBox::warn(refusal.text, caption());
            else
                MsgBox::info(refusal.text, caption());
            // A refusal naming a row moves to that row's field; one with no row but the field
            // edt_Remark focuses the remark.
            if (refusal.row >= 0)
                grid()->setCurrentCell(refusal.row, refusal.field);
            else if (refusal.field == QLatin1String("edt_Remark"))
                m_remark->setFocus();
            return;
        }
        // Separators are stripped before the check, so a date typed with slashes is tested and
        // sent as plain yyyyMMdd.
        const QString date = Helpers::StripDateSeparators(m_date->text());
        if (!QDate::fromString(date, u"yyyyMMdd"_s).isValid()) {
            MsgBox::info(u"입고일자를 정확히 입력하세요."_s, caption());
            m_date->setFocus();
            return;
        }
        ReceivingLogic::Result r;
        {
            // The wait cursor lives only in this scope, so it is gone before any message box
            // appears.
            WaitCursor wait;
            r = ReceivingLogic::receive(Db::main(), ticked, date, m_remark->text(), AppContext().UserNo);
        }
        if (!r.ok) {
            report(r, caption());
            return;
        }
        // Searching again reloads the remaining quantities after a receipt.
        search();
    }

    RowsModel *m_rows;
    QPushButton *m_receive = nullptr;
    TEditColor *m_date = nullptr, *m_remark = nullptr;
};

// ---- 주문입고현황: the receipts made ----------------------------------------

class ReceiptsPage : public ListScreen
{
public:
    ReceiptsPage(const QString &caption, QWidget *parent) : ListScreen(u"FRMCENT50"_s, caption, {}, parent)
    {
        setCriteria({dateKinds("cb_DateType2"), CriteriaField::dateRange(u"edt_SDate3"_s, u"edt_SDate4"_s, u"기간"_s).emptyIsToday(),
                     CriteriaField::text(u"edt_GoodName2"_s, u"상품명"_s), CriteriaField::text(u"edt_GoodCode2"_s, u"상품No"_s),
                     CriteriaField::text(u"edt_ONO2"_s, u"주문입고번호"_s),
                     CriteriaField::combo(u"cb_Center2"_s, u"센터명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
                     sorts("cb_Sort2")});
        commands({Command::Search});
        addCommand("btn_Delete", u"삭제(F6)"_s, Qt::Key_F6, Right::Delete, [this] { removeTicked(); });
        commands({Command::Excel, Command::Close});
        criteria()->setEnterAction(u"cb_Sort2"_s, [this] { button(Command::Search)->setFocus(); });
        grid()->setColumns({tick("SEL_DATA"),
                            plain("주문입고번호", "J_ONO", 100).footerText(u"합계"_s),
                            GridColumn::number(u"SN"_s, u"J_SERIALNO"_s, 36),
                            GridColumn::date(u"주문입고일자"_s, u"J_DATE"_s, 86).footerCount(u"#,##0건"_s),
                            plain("센터명", "C_NAME", 90),
                            plain("등급", "J_GRADENM", 44).centered(),
                            plain("상품명", "J_GNAME_F", 200),
                            GridColumn::number(u"입고수량"_s, u"J_QTY"_s, 64).footerSum(),
                            plain("기타사항", "J_RMK", 160),
                            plain("주문출고번호", "S_ONOSN", 110),
                            plain("키", "J_ONOSN").hidden(),
                            plain("센터", "J_CENTER").hidden(),
                            plain("상품코드", "J_GCODE").hidden(),
                            plain("타입1", "J_TYPE1").hidden(),
                            plain("타입2", "J_TYPE2").hidden()});
        setKeyField(u"J_ONOSN"_s);
        setFirstInput(criteria()->edit(u"edt_SDate3"_s));
    }

protected:
    void fixScope() override
    {
        ListScreen::fixScope();
        criteria()->setValue(u"edt_SDate3"_s, monthStart());
        criteria()->setValue(u"edt_SDate4"_s, today());
        for (const char *c : {"cb_DateType2", "cb_Sort2"})
            if (TComboBoxQel *b = criteria()->combo(QString::fromUtf8(c)); b && b->count() > 0)
                b->setCurrentIndex(0);
    }
    Statement buildSearch() override { return ReceivingLogic::receipts(criteriaValues(), Db::main().dialect(), UserScope::current()); }

private:
    void removeTicked()
    {
        // The Delete right is checked before anything is read.
        if (!checkRight(Right::Delete))
            return;
        if (grid()->rowCount() == 0) {
            MsgBox::info(u"삭제할 자료가 존재하지 않습니다."_s, caption());
            return;
        }
        QList<ReceivingLogic::LineRef> lines;
        for (int r : grid()->tickedRows())
            lines << ReceivingLogic::LineRef{grid()->value(r, u"J_ONO"_s).toString().trimmed(), grid()->value(r, u"J_SERIALNO"_s).toInt()};
        if (lines.isEmpty()) {
            MsgBox::info(u"삭제할 자료를 선택하세요."_s, caption());
            return;
        }
        if (!MsgBox::confirm(u"선택하신 %1건의 자료를 삭제하시겠습니까?"_s.arg(lines.size())))
            return;
        ReceivingLogic::Result r;
        {
            WaitCursor wait;
            r = ReceivingLogic::remove(Db::main(), lines);
        }
        // A failure reported as a warning reloads the list before the message, a success after it;
        // other failures leave the list as it was.
        if (!r.ok && r.icon == ReceivingLogic::Result::Icon::Warning)
            search();
        report(r, caption());
        if (r.ok)
            search();
    }
};

} // namespace

ReceivingScreen::ReceivingScreen(QWidget *parent) : TabbedScreen(u"FRMCENT50"_s, u"주문입고등록"_s, parent)
{
    // Both pages take the tabbed screen's caption for their message boxes.
    addPage(new PendingPage(caption(), this), u"tab_Pending"_s, u"주문입고"_s);
    addPage(new ReceiptsPage(caption(), this), u"tab_Receipts"_s, u"주문입고현황"_s);
}
