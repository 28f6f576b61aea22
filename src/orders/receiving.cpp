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

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }
QString today() { return QDate::currentDate().toString(s("yyyy/MM/dd")); }
QString monthStart() { return QDate::currentDate().toString(s("yyyy/MM/")) + s("01"); }

GridColumn plain(const char *caption, const char *field, int width = 80) { return GridColumn::text(s(caption), s(field), width); }
GridColumn tick(const char *field)
{
    GridColumn c = GridColumn::text(QString(), s(field), 26).centered();
    c.tick = true;
    return c;
}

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

CriteriaField dateKinds(const char *key)
{
    return CriteriaField::combo(s(key), s("일자구분"), [] { return CodeList::fixed({"주문출고일자", "주문일자"}, {"1", "2"}); });
}
CriteriaField sorts(const char *key)
{
    return CriteriaField::combo(s(key), s("정렬방법"), [] { return CodeList::fixed({"등록순", "상품순", "센터순"}, {"1", "2", "3"}); });
}

// ---- 주문입고: what is still on its way ------------------------------------

class PendingPage : public ListScreen
{
public:
    PendingPage(const QString &caption, QWidget *parent) : ListScreen(s("FRMCENT50"), caption, {}, parent), m_rows(new RowsModel(this))
    {
        setCriteria({dateKinds("cb_DateType"), CriteriaField::dateRange(s("edt_SDate1"), s("edt_SDate2"), s("기간")).emptyIsToday(),
                     CriteriaField::text(s("edt_GoodName"), s("상품명")), CriteriaField::text(s("edt_GoodCode"), s("상품No")),
                     CriteriaField::text(s("edt_ONO"), s("주문출고번호")),
                     CriteriaField::combo(s("cb_Center"), s("센터명"), [] { return CodeLists::centers(s("전체")); }).userCenter(),
                     sorts("cb_Sort")});
        commands({Command::Search});
        m_receive = addCommand("btn_Receive", s("입고(F2)"), Qt::Key_F2, Right::Modify, [this] { receive(); });
        commands({Command::Excel, Command::Close});
        criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });

        grid()->setColumns({tick("SEL_DATA"),
                            plain("주문출고번호", "S_ONO", 100).footerText(s("합계")),
                            GridColumn::number(s("SN"), s("S_SERIALNO"), 36),
                            GridColumn::date(s("주문출고일자"), s("S_DATE"), 86).footerCount(s("#,##0건")),
                            GridColumn::date(s("주문일자"), s("O_DATE"), 80),
                            plain("센터명", "C_NAME", 90),
                            plain("상품명", "S_GNAME_F", 200),
                            GridColumn::number(s("출고수량"), s("S_QTY"), 64).footerSum(),
                            GridColumn::number(s("미입고"), s("REMAIN_QTY"), 64).footerSum(),
                            [] {
                                GridColumn c = GridColumn::number(s("입고수량"), s("IN_QTY"), 64);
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
        m_rows->setEditableFields({s("IN_QTY")});
        setRowsModel(m_rows);
        grid()->setEditable(true);
        grid()->setCellCheck(caption, [](int, const QString &, const QString &, QVariant &value) -> QString {
            qint64 q = 0;
            const QString refusal = MoveLogic::wholeQuantityRefusal(value, &q);
            if (refusal.isEmpty())
                value = q;
            return refusal;
        });

        auto *panel = new QWidget(this);
        panel->setObjectName(s("P_Receive"));
        auto *row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 4, 0, 0);
        m_date = Ui::named(new TEditColor(panel), "edt_InDate");
        FieldNav::DateNoExit(m_date, caption);
        m_remark = Ui::named(new TEditColor(panel), "edt_Remark");
        m_remark->setMaxLength(100);
        row->addWidget(new QLabel(s("입고일자"), panel));
        row->addWidget(m_date);
        row->addWidget(new QLabel(s("비고사항"), panel));
        row->addWidget(m_remark, 1);
        FieldNav::NextPos(m_date);
        FieldNav::NextReturn(m_date);
        FieldNav::NextReturn(m_remark, [this] { m_receive->setFocus(); });
        addBelowList(panel);
        setFirstInput(criteria()->edit(s("edt_SDate1")));
    }

protected:
    void fixScope() override
    {
        ListScreen::fixScope();
        criteria()->setValue(s("edt_SDate1"), monthStart());
        criteria()->setValue(s("edt_SDate2"), today());
        for (const char *c : {"cb_DateType", "cb_Sort"})
            if (TComboBoxQel *b = criteria()->combo(s(c)); b && b->count() > 0)
                b->setCurrentIndex(0);
        m_date->setText(today());
    }
    Statement buildSearch() override { return ReceivingLogic::pending(criteriaValues(), Db::main().dialect(), UserScope::current()); }

private:
    void receive()
    {
        grid()->commitEdit();
        QList<ReceivingLogic::Ticked> ticked;
        for (int r : grid()->tickedRows())
            ticked << ReceivingLogic::Ticked{r, m_rows->row(r)};
        const ReceivingLogic::Refusal refusal = ReceivingLogic::check(ticked, m_remark->text());
        if (!refusal.text.isEmpty()) {
            if (refusal.warning)
                MsgBox::warn(refusal.text, caption());
            else
                MsgBox::info(refusal.text, caption());
            if (refusal.row >= 0)
                grid()->setCurrentCell(refusal.row, refusal.field);
            else if (refusal.field == QLatin1String("edt_Remark"))
                m_remark->setFocus();
            return;
        }
        const QString date = Helpers::StripDateSeparators(m_date->text());
        if (!QDate::fromString(date, s("yyyyMMdd")).isValid()) {
            MsgBox::info(s("입고일자를 정확히 입력하세요."), caption());
            m_date->setFocus();
            return;
        }
        ReceivingLogic::Result r;
        {
            WaitCursor wait;
            r = ReceivingLogic::receive(Db::main(), ticked, date, m_remark->text(), AppContext().UserNo);
        }
        if (!r.ok) {
            report(r, caption());
            return;
        }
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
    ReceiptsPage(const QString &caption, QWidget *parent) : ListScreen(s("FRMCENT50"), caption, {}, parent)
    {
        setCriteria({dateKinds("cb_DateType2"), CriteriaField::dateRange(s("edt_SDate3"), s("edt_SDate4"), s("기간")).emptyIsToday(),
                     CriteriaField::text(s("edt_GoodName2"), s("상품명")), CriteriaField::text(s("edt_GoodCode2"), s("상품No")),
                     CriteriaField::text(s("edt_ONO2"), s("주문입고번호")),
                     CriteriaField::combo(s("cb_Center2"), s("센터명"), [] { return CodeLists::centers(s("전체")); }).userCenter(),
                     sorts("cb_Sort2")});
        commands({Command::Search});
        addCommand("btn_Delete", s("삭제(F6)"), Qt::Key_F6, Right::Delete, [this] { removeTicked(); });
        commands({Command::Excel, Command::Close});
        criteria()->setEnterAction(s("cb_Sort2"), [this] { button(Command::Search)->setFocus(); });
        grid()->setColumns({tick("SEL_DATA"),
                            plain("주문입고번호", "J_ONO", 100).footerText(s("합계")),
                            GridColumn::number(s("SN"), s("J_SERIALNO"), 36),
                            GridColumn::date(s("주문입고일자"), s("J_DATE"), 86).footerCount(s("#,##0건")),
                            plain("센터명", "C_NAME", 90),
                            plain("등급", "J_GRADENM", 44).centered(),
                            plain("상품명", "J_GNAME_F", 200),
                            GridColumn::number(s("입고수량"), s("J_QTY"), 64).footerSum(),
                            plain("기타사항", "J_RMK", 160),
                            plain("주문출고번호", "S_ONOSN", 110),
                            plain("키", "J_ONOSN").hidden(),
                            plain("센터", "J_CENTER").hidden(),
                            plain("상품코드", "J_GCODE").hidden(),
                            plain("타입1", "J_TYPE1").hidden(),
                            plain("타입2", "J_TYPE2").hidden()});
        setKeyField(s("J_ONOSN"));
        setFirstInput(criteria()->edit(s("edt_SDate3")));
    }

protected:
    void fixScope() override
    {
        ListScreen::fixScope();
        criteria()->setValue(s("edt_SDate3"), monthStart());
        criteria()->setValue(s("edt_SDate4"), today());
        for (const char *c : {"cb_DateType2", "cb_Sort2"})
            if (TComboBoxQel *b = criteria()->combo(s(c)); b && b->count() > 0)
                b->setCurrentIndex(0);
    }
    Statement buildSearch() override { return ReceivingLogic::receipts(criteriaValues(), Db::main().dialect(), UserScope::current()); }

private:
    void removeTicked()
    {
        if (!checkRight(Right::Delete))
            return;
        if (grid()->rowCount() == 0) {
            MsgBox::info(s("삭제할 자료가 존재하지 않습니다."), caption());
            return;
        }
        QList<ReceivingLogic::LineRef> lines;
        for (int r : grid()->tickedRows())
            lines << ReceivingLogic::LineRef{grid()->value(r, s("J_ONO")).toString().trimmed(), grid()->value(r, s("J_SERIALNO")).toInt()};
        if (lines.isEmpty()) {
            MsgBox::info(s("삭제할 자료를 선택하세요."), caption());
            return;
        }
        if (!MsgBox::confirm(s("선택하신 %1건의 자료를 삭제하시겠습니까?").arg(lines.size())))
            return;
        ReceivingLogic::Result r;
        {
            WaitCursor wait;
            r = ReceivingLogic::remove(Db::main(), lines);
        }
        if (!r.ok && r.icon == ReceivingLogic::Result::Icon::Warning)
            search();
        report(r, caption());
        if (r.ok)
            search();
    }
};

} // namespace

ReceivingScreen::ReceivingScreen(QWidget *parent) : TabbedScreen(s("FRMCENT50"), s("주문입고등록"), parent)
{
    addPage(new PendingPage(caption(), this), s("tab_Pending"), s("주문입고"));
    addPage(new ReceiptsPage(caption(), this), s("tab_Receipts"), s("주문입고현황"));
}
