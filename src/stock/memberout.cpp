/*
 * Builds the member release and return screens, each a tabbed screen with two list pages. The
 * candidate page lists lines that can still be released or returned and lets the user edit only
 * the side's quantity column and tick rows. It passes the ticked rows, with the date, terms, kind
 * and remark from the panel above the list, to MoveLogic::check and then MoveLogic::run, and
 * searches again after a successful run. The document page lists the documents made, with a detail
 * grid of each document's lines. It deletes ticked documents through MoveLogic::remove and opens
 * an editor through its `editor` callback, which MemberMoveScreen sets to a MoveEditDialog. On the
 * return side the candidate page also reads two of the document page's criteria, so the document
 * page has to exist before the candidate page is built.
 */
#include "stock/memberout.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/rowsmodel.h"
#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "kit/fieldnav.h"
#include "kit/msgbox.h"
#include "sales/salesubdialogs.h"
#include "stock/moveedit.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTableView>
#include <QLabel>
#include <QPushButton>
#include <cmath>

using namespace Qt::StringLiterals;

using MoveLogic::Side;

namespace {

// Slash-separated form, the same one fixScope writes into the criteria dates and the panel date;
// options() strips the separators before the value reaches MoveLogic.
QString today() { return QDate::currentDate().toString(u"yyyy/MM/dd"_s); }
// Used with 10 by both fixScope overrides, so a fresh screen covers the ten days back through
// today, eleven calendar days in all.
QString daysAgo(int n) { return QDate::currentDate().addDays(-n).toString(u"yyyy/MM/dd"_s); }

// Every quantity column built here gets a footer total; columns that should not be summed use
// GridColumn::number directly instead.
GridColumn qty(const char *caption, const char *field, int width = 60)
{
    return GridColumn::number(QString::fromUtf8(caption), QString::fromUtf8(field), width).footerSum();
}
GridColumn plain(const char *caption, const char *field, int width = 80) { return GridColumn::text(QString::fromUtf8(caption), QString::fromUtf8(field), width); }
GridColumn day(const char *caption, const char *field) { return GridColumn::date(QString::fromUtf8(caption), QString::fromUtf8(field), 80); }
// caption[0] is the terminating zero for the default empty caption, so a bare tick column is 26
// wide and a captioned one such as 불량여부 is 50.
GridColumn tickOf(const char *field, const char *caption = "")
{
    GridColumn c = GridColumn::text(QString::fromUtf8(caption), QString::fromUtf8(field), caption[0] ? 50 : 26).centered();
    c.tick = true;
    return c;
}

// Shows a MoveLogic result in the box that matches its icon. Icon::None shows nothing, so a result
// that should stay silent produces no dialog at all.
void report(const MoveLogic::Result &r, const QString &caption)
{
    switch (r.icon) {
    case MoveLogic::Result::Icon::Error: MsgBox::error(r.message, caption); break;
    case MoveLogic::Result::Icon::Warning: MsgBox::warn(r.message, caption); break;
    case MoveLogic::Result::Icon::Info: MsgBox::info(r.message, caption); break;
    case MoveLogic::Result::Icon::None: break;
    }
}

// Return kinds always come from the main connection. `first` becomes the leading entry with an
// empty key when it is not null.
CodeList returnKinds(const QString &first = {}) { return MoveLogic::returnKinds(Db::main(), first); }

// ---- the first page: what can go ------------------------------------------

class CandidatePage : public ListScreen
{
public:
    // The form name is FRMOUT02 for releases and FRMOUT06 for returns. DocumentPage and
    // MemberMoveScreen pick the same name for the same side.
    CandidatePage(Side side, const QString &caption, ListScreen *documents, QWidget *parent)
        : ListScreen(side == Side::Release ? u"FRMOUT02"_s : u"FRMOUT06"_s, caption, {}, parent), m_side(side), m_documents(documents),
          m_rows(new RowsModel(this))
    {
        const bool release = side == Side::Release;
        QList<CriteriaField> f{
            CriteriaField::text(u"edt_DNAME"_s, u"회원명"_s),
            CriteriaField::text(u"edt_DNO"_s, u"회원No"_s).userMember(),
            CriteriaField::combo(u"cb_DateType"_s, u"일자구분"_s,
                                 [release] {
                                     // Both sides use keys "1" and "2" for the date type, but the
                                     // captions differ: a release filters by the sale or
                                     // settlement date, a return by the release date or the first
                                     // sale date.
                                     return release ? CodeList::fixed({"일자", "정산일자"}, {"1", "2"})
                                                    : CodeList::fixed({"출고일자", "최초판매일"}, {"1", "2"});
                                 }),
            CriteriaField::dateRange(u"edt_SDate1"_s, u"edt_SDate2"_s, u"기간"_s).emptyIsToday(),
            CriteriaField::text(u"edt_ACCNAME"_s, u"고객명"_s),
            CriteriaField::text(u"edt_ACCNO"_s, u"고객No"_s),
            CriteriaField::combo(u"cb_Center"_s, u"센터명"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
            CriteriaField::text(u"edt_ONO"_s, release ? u"판매번호"_s : u"출고번호"_s),
            CriteriaField::text(u"edt_GoodName"_s, u"상품명"_s),
            CriteriaField::text(u"edt_GoodCode"_s, u"상품No"_s),
            CriteriaField::combo(u"cb_Delicheck"_s, u"상품유형"_s, [] { return CodeLists::group(u"31"_s, u"전체"_s); }),
            CriteriaField::combo(u"cb_AccCheck"_s, u"배송구분"_s,
                                 [] { return CodeList::fixed({"0.전체", "1.직접", "2.택배", "3.본사"}, {"", "1", "2", "3"}); }),
            CriteriaField::combo(u"cb_SellGubun"_s, u"판매구분"_s, [] { return CodeLists::salesKindTotals(); }),
            CriteriaField::combo(u"cb_Sort"_s, u"정렬방법"_s,
                                 [] { return CodeList::fixed({"등록순", "회원순", "상품순", "전표순"}, {"1", "2", "3", "4"}); }),
        };
        // The release side adds three source checks that start ticked. The return side adds only
        // 세트분리, which starts unticked and decides whether set parts are listed as rows.
        if (release)
            f << CriteriaField::check(u"chk_Sale"_s, u"회원판매"_s, true) << CriteriaField::check(u"chk_Exchange"_s, u"교환"_s, true)
              << CriteriaField::check(u"chk_Subst"_s, u"대체"_s, true);
        else
            f << CriteriaField::check(u"chk_SetSplit"_s, u"세트분리"_s);
        setCriteria(f);
        commands({Command::Search});
        // The button is kept in m_act so that Enter on the remark field can move focus to it. F2
        // runs act(false) and F4 runs act(true), which sets toHeadOffice in the options.
        m_act = addCommand("btn_Out", release ? u"직접출고(F2)"_s : u"반품(F2)"_s, Qt::Key_F2, Right::Modify, [this] { act(false); });
        addCommand("btn_Head", release ? u"본사출고(F4)"_s : u"반품요청(F4)"_s, Qt::Key_F4, Right::Modify, [this] { act(true); });
        commands({Command::Excel, Command::Close});
        criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });
        // Only the return side has chk_SetSplit. Toggling it changes which rows a search returns,
        // so the rows already shown are dropped rather than mixed with the new kind.
        if (!release)
            connect(qobject_cast<QCheckBox *>(criteria()->widget(u"chk_SetSplit"_s)), &QCheckBox::toggled, this, [this] {
                // lines and parts are other rows: the list waits for a search
                m_rows->clear();
                // The footer totals are computed from the rows, so after the clear they must be
                // recomputed or the old sums would stay on screen.
                grid()->refreshFooter();
            });

        // what a release (return) is made with
        auto *panel = new QWidget(this);
        panel->setObjectName(u"P_Release"_s);
        auto *row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 0, 0, 0);
        m_date = Ui::named(new TEditColor(panel), "edt_OutDate");
        FieldNav::DateNoExit(m_date, caption);
        m_terms = Ui::named(new TComboBoxQel(panel), "cb_Tsel");
        m_remark = Ui::named(new TEditColor(panel), "edt_Remark");
        // The remark is limited to 100 characters in the editor itself, so no later check needs to
        // cut it.
        m_remark->setMaxLength(100);
        row->addWidget(new QLabel(release ? u"출고일자"_s : u"반품일자"_s, panel));
        row->addWidget(m_date);
        row->addWidget(new QLabel(u"택배유형"_s, panel));
        row->addWidget(m_terms);
        // The kind combo exists only on the return side. On a release m_kind stays null, which is
        // why fillCombos, fixScope and options all test it before use.
        if (!release) {
            m_kind = Ui::named(new TComboBoxQel(panel), "cb_Kind");
            m_kind->setMinimumWidth(100);
            row->addWidget(new QLabel(u"반품구분"_s, panel));
            row->addWidget(m_kind);
        }
        row->addWidget(new QLabel(u"비고사항"_s, panel));
        row->addWidget(m_remark, 1);
        if (!release) {
            auto *address = Ui::button(panel, "btn_Address", u"배송지변경"_s);
            row->addWidget(address);
            connect(address, &QPushButton::clicked, this, [this] { changeAddress(); });
        }
        // Enter walks from the date to the terms, then to the remark, and finally to the F2
        // button.
        FieldNav::NextPos(m_date);
        FieldNav::NextReturn(m_date);
        FieldNav::NextReturn(m_terms);
        FieldNav::NextReturn(m_remark, [this] { m_act->setFocus(); });
        addAboveList(panel);

        QList<GridColumn> cols;
        if (release) {
            cols = {tickOf("SEL_DATA"),
                    plain("판매번호", "D_ONOSN", 110).footerText(u"합계"_s),
                    plain("전표", "D_CHARNM", 50).centered().footerCount(u"#,##0건"_s),
                    plain("회원번호", "O_DNO", 70),
                    plain("회원명", "O_DNAME", 70),
                    plain("고객번호", "O_ACCNO", 70),
                    plain("고객명", "O_ACCNAME", 70),
                    plain("센터명", "O_CENNAME", 80),
                    day("판매일자", "O_DATE"),
                    day("정산일", "O_JUNGDATE"),
                    plain("상품명", "D_GNAME_F", 160),
                    qty("신청수량", "D_QTY"),
                    qty("미출고", "D_REMAIN"),
                    qty("출고", "D_OUTQTY"),
                    plain("상품유형", "DELI_NAME", 70),
                    plain("배송구분", "O_ACCCHECKNM", 60).centered(),
                    plain("판매구분", "O_SELLGUBUNNM", 60).centered(),
                    day("배송예정일", "O_RDATE"),
                    plain("수취인", "O_RNAME", 70),
                    plain("전화번호", "O_RTEL", 100),
                    plain("핸드폰", "O_RHP", 100),
                    plain("우편번호", "O_RPOST", 60),
                    plain("주소", "O_RADDR1", 180),
                    plain("번지", "O_RADDR2", 140)};
        } else {
            cols = {tickOf("SEL_DATA"),
                    plain("출고번호", "E_ONO", 90).footerText(u"합계"_s),
                    GridColumn::number(u"SN"_s, u"E_SERIALNO"_s, 36),
                    day("출고일자", "E_DATE").footerCount(u"#,##0건"_s),
                    plain("전표구분", "E_CHARNM", 56).centered(),
                    plain("회원번호", "E_DNO", 70),
                    plain("회원명", "E_DNAME", 70),
                    plain("센터명", "E_CENTERNM", 80),
                    plain("상품유형", "E_DELINM", 70),
                    plain("상품명", "E_GNAME_F", 160),
                    qty("출고수량", "E_QTY"),
                    GridColumn::number(u"반품 가능량"_s, u"E_REMAIN"_s, 70),
                    qty("반품수량", "F_QTY"),
                    tickOf("F_BAD", "불량여부"),
                    tickOf("F_PARCEL", "택배"),
                    plain("배송지", "E_RADDR1", 160),
                    day("최초판매일", "O_DATE"),
                    GridColumn::number(u"단가"_s, u"E_PRICE"_s, 70),
                    GridColumn::number(u"금액"_s, u"E_AMOUNT"_s, 80).footerSum(),
                    plain("선후불", "E_TSELNM", 50).centered(),
                    plain("택배회사", "E_SENDCUSTNM", 80),
                    GridColumn::number(u"박스"_s, u"E_BOX"_s, 40),
                    GridColumn::number(u"택배비"_s, u"E_TBAMT"_s, 60),
                    plain("송장번호", "E_SENDNO", 100),
                    GridColumn::number(u"총수량"_s, u"E_TQTY"_s, 50),
                    GridColumn::number(u"총금액"_s, u"E_TAMT"_s, 80),
                    plain("발행여부", "E_GYNNM", 56).centered(),
                    day("요청일자", "E_REQDATE"),
                    plain("고객번호", "E_ACCNO", 70),
                    plain("고객명", "E_ACCNAME", 70),
                    plain("수취인", "E_RNAME", 70),
                    plain("전화번호", "E_RTEL", 100),
                    plain("핸드폰", "E_RHP", 100),
                    plain("우편번호", "E_RPOST", 60),
                    plain("번지", "E_RADDR2", 140),
                    plain("비고", "E_RMK", 120),
                    plain("출력자", "E_PRNID", 60),
                    plain("프린터센터", "E_PRNCENTER", 60),
                    plain("출력시간", "E_PRNTIME", 120),
                    plain("배송완료", "E_DELIVERYNM", 56).centered(),
                    day("배송일자", "E_DELIVERYDATE"),
                    plain("배송구분", "E_ACCCHECKNM", 56).centered(),
                    plain("전표구분", "E_STATENM", 80).centered(),
                    GridColumn::number(u"PV"_s, u"E_PV"_s, 50),
                    GridColumn::number(u"BV"_s, u"E_BV"_s, 50),
                    GridColumn::number(u"총PV"_s, u"E_TPV"_s, 60),
                    GridColumn::number(u"총BV"_s, u"E_TBV"_s, 60)};
        }
        // MoveLogic decides which field holds the side's quantity. Only that column is made
        // editable, both in the grid columns and in the model's editable fields, so no other cell
        // can be changed.
        const QString quantity = MoveLogic::quantityField(side);
        for (GridColumn &c : cols)
            if (c.field == quantity)
                c.editable = true;
        grid()->setColumns(cols);
        m_rows->setEditableFields({quantity});
        setRowsModel(m_rows);
        grid()->setEditable(true);
        // Each edited quantity goes through wholeQuantityRefusal. When the refusal is empty, the
        // text in the cell is replaced with the parsed integer q, so the model stores a number; a
        // non-empty refusal is handed back to the grid instead.
        grid()->setCellCheck(caption, [](int, const QString &, const QString &, QVariant &value) -> QString {
            qint64 q = 0;
            const QString refusal = MoveLogic::wholeQuantityRefusal(value, &q);
            if (refusal.isEmpty())
                value = q;
            return refusal;
        });
        setFirstInput(criteria()->edit(u"edt_SDate1"_s));
        // Only the return columns include 배송지 (E_RADDR1), so the F1 shortcut for changing the
        // address is hooked up on that side only.
        if (!release)
            grid()->view()->installEventFilter(this);
    }

protected:
    // F1 is taken only while no cell editor is open, so keys typed into a cell editor are never
    // intercepted. Returning true keeps the key from reaching the view.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // F1 on the 배송지 cell changes the row's address
        if (o == grid()->view() && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F1
            && grid()->currentField() == QLatin1String("E_RADDR1") && !grid()->editing()) {
            changeAddress();
            return true;
        }
        return ListScreen::eventFilter(o, e);
    }
    // The 택배유형 terms are fixed, 선불 "P" and 후불 "A", and do not depend on the database. The kinds
    // are read fresh whenever the combos are filled.
    void fillCombos() override
    {
        ListScreen::fillCombos();
        const CodeList terms = CodeList::fixed({"선불", "후불"}, {"P", "A"});
        m_terms->setItems(terms.items, terms.keys);
        if (m_kind) {
            const CodeList kinds = returnKinds();
            m_kind->setItems(kinds.items, kinds.keys);
        }
    }
    // Resets the period to ten days back through today, sets the panel date to today and puts each
    // listed combo on its first entry. Combos that are missing or empty are skipped.
    void fixScope() override
    {
        ListScreen::fixScope();
        criteria()->setValue(u"edt_SDate1"_s, daysAgo(10));
        criteria()->setValue(u"edt_SDate2"_s, today());
        for (const char *c : {"cb_DateType", "cb_AccCheck", "cb_Sort", "cb_Delicheck", "cb_SellGubun"})
            if (TComboBoxQel *b = criteria()->combo(QString::fromUtf8(c)); b && b->count() > 0)
                b->setCurrentIndex(0);
        m_date->setText(today());
        m_terms->setCurrentIndex(0);
        if (m_kind && m_kind->count() > 0)
            m_kind->setCurrentIndex(0);
    }
    // On the return side the document page's recipient (edt_RNAME2) and issue state (cb_Gyn2) are
    // merged into this page's criteria. The refusal check, the search and options() all read these
    // merged values.
    CriteriaValues criteriaValues() const override
    {
        CriteriaValues v = ListScreen::criteriaValues();
        if (m_side == Side::Return && m_documents) {
            // the document list's recipient and issue state narrow the lines too
            const CriteriaValues d = m_documents->criteria()->values();
            v.insert(u"edt_RNAME2"_s, d.value(u"edt_RNAME2"_s));
            v.insert(u"cb_Gyn2"_s, d.value(u"cb_Gyn2"_s));
        }
        return v;
    }
    // The criteria are checked before a search runs; a non-empty text from candidateRefusal stops
    // the search.
    QString searchRefusal() override { return MoveLogic::candidateRefusal(m_side, criteriaValues()); }
    Statement buildSearch() override { return MoveLogic::candidates(m_side, criteriaValues(), Db::main().dialect(), UserScope::current()); }

private:
    // Collects everything the run needs. The date is turned from yyyy/MM/dd into yyyyMMdd. On the
    // release side there is no chk_SetSplit value, so setParts is false. The center is the key of
    // the criteria combo, not a value from the row.
    MoveLogic::Options options(bool toHeadOffice) const
    {
        MoveLogic::Options o;
        o.date = Helpers::StripDateSeparators(m_date->text());
        o.parcelTerms = m_terms->GetItemKey();
        o.remark = m_remark->text();
        o.kind = m_kind ? m_kind->GetItemKey() : QString();
        o.toHeadOffice = toHeadOffice;
        o.setParts = criteriaValues().value(u"chk_SetSplit"_s).toString() == QLatin1String("Y");
        o.user = AppContext().UserNo;
        o.center = criteria()->combo(u"cb_Center"_s)->GetItemKey();
        return o;
    }

    // Any open cell edit is committed first, so a quantity still in the editor counts. If the
    // commit fails the action stops. The ticked rows keep their grid index, so a refusal can point
    // back at a cell.
    void act(bool toHeadOffice)
    {
        if (!grid()->commitEdit())
            return;
        QList<MoveLogic::Ticked> ticked;
        for (int r : grid()->tickedRows())
            ticked << MoveLogic::Ticked{r, m_rows->row(r)};
        const MoveLogic::Options o = options(toHeadOffice);
        const MoveLogic::Refusal refusal = MoveLogic::check(m_side, ticked, o);
        if (!refusal.text.isEmpty()) {
            MsgBox::info(refusal.text, caption());
            // A refusal that names a row moves the cursor to that row and field. Without a row,
            // only edt_Remark is focused specially; any other field name leaves focus where it is.
            if (refusal.row >= 0)
                grid()->setCurrentCell(refusal.row, refusal.field);
            else if (refusal.field == QLatin1String("edt_Remark"))
                m_remark->setFocus();
            return;
        }
        // The date is validated after MoveLogic::check. A text such as 2024/13/01 passes the strip
        // but is not a valid yyyyMMdd date, so it is refused here and the date field gets focus.
        if (!QDate::fromString(o.date, u"yyyyMMdd"_s).isValid()) {
            MsgBox::info((m_side == Side::Release ? u"출고일자"_s : u"반품일자"_s) + u"를 정확히 입력하세요."_s, caption());
            m_date->setFocus();
            return;
        }
        MoveLogic::Result r;
        {
            // The wait cursor lives only as long as this block, so any error box shown by report()
            // appears with the normal cursor.
            WaitCursor wait;
            r = MoveLogic::run(Db::main(), m_side, ticked, o);
        }
        if (!r.ok) {
            report(r, caption());
            return;
        }
        // A successful run changes what can still go, so the list is loaded again. A failed run
        // leaves the rows, and the quantities typed into them, as they were.
        search();
    }

    // Does nothing without a current row or when that row has no product code (E_GCODE). The
    // accepted address is written only into the row's values in the model; nothing is sent to the
    // database here.
    void changeAddress()
    {
        const int r = grid()->currentRow();
        if (r < 0 || m_rows->value(r, u"E_GCODE"_s).toString().isEmpty())
            return;
        SaleLogic::Address a;
        a.rname = m_rows->value(r, u"E_RNAME"_s).toString();
        a.rtel = m_rows->value(r, u"E_RTEL"_s).toString();
        a.rhp = m_rows->value(r, u"E_RHP"_s).toString();
        a.rpost = m_rows->value(r, u"E_RPOST"_s).toString();
        a.raddr1 = m_rows->value(r, u"E_RADDR1"_s).toString();
        a.raddr2 = m_rows->value(r, u"E_RADDR2"_s).toString();
        LineAddressDialog d(a, this);
        d.hideDate();
        if (d.exec() != QDialog::Accepted)
            return;
        const SaleLogic::Address b = d.address();
        m_rows->setValue(r, u"E_RNAME"_s, b.rname);
        m_rows->setValue(r, u"E_RTEL"_s, b.rtel);
        m_rows->setValue(r, u"E_RHP"_s, b.rhp);
        m_rows->setValue(r, u"E_RPOST"_s, b.rpost);
        m_rows->setValue(r, u"E_RADDR1"_s, b.raddr1);
        m_rows->setValue(r, u"E_RADDR2"_s, b.raddr2);
    }

    Side m_side;
    ListScreen *m_documents;
    RowsModel *m_rows;
    QPushButton *m_act = nullptr;
    TEditColor *m_date = nullptr, *m_remark = nullptr;
    TComboBoxQel *m_terms = nullptr, *m_kind = nullptr;
};

// ---- the second page: the documents made -----------------------------------

class DocumentPage : public ListScreen
{
public:
    // Release documents use fields with the E_ prefix and returns the F_ prefix. `word` (출고/반품)
    // builds the captions, so both sides share one set of column definitions.
    DocumentPage(Side side, const QString &caption, QWidget *parent)
        : ListScreen(side == Side::Release ? u"FRMOUT02"_s : u"FRMOUT06"_s, caption, {}, parent), m_side(side)
    {
        const bool release = side == Side::Release;
        const QString p = release ? u"E_"_s : u"F_"_s;
        const QString word = release ? u"출고"_s : u"반품"_s;
        QList<CriteriaField> f{
            CriteriaField::text(u"edt_DNAME2"_s, u"회원명"_s),
            CriteriaField::text(u"edt_DNO2"_s, u"회원No"_s).userMember(),
            CriteriaField::combo(u"cb_DateType2"_s, u"일자구분"_s,
                                 [word] { return CodeList::fixed({word + u"일자"_s, word + u"요청일"_s}, {u"1"_s, u"2"_s}); }),
            CriteriaField::dateRange(u"edt_SDate3"_s, u"edt_SDate4"_s, u"기간"_s).emptyIsToday(),
            CriteriaField::text(u"edt_ACCNAME2"_s, u"고객명"_s),
            CriteriaField::text(u"edt_ACCNO2"_s, u"고객No"_s),
            CriteriaField::combo(u"cb_Center2"_s, word + u"센터"_s, [] { return CodeLists::centers(u"전체"_s); }).userCenter(),
            CriteriaField::text(u"edt_ONO2"_s, word + u"번호"_s),
        };
        if (release)
            f << CriteriaField::text(u"edt_GoodName2"_s, u"상품명"_s);
        f << CriteriaField::text(u"edt_RNAME2"_s, u"수취인"_s)
          << CriteriaField::combo(u"cb_Delicheck2"_s, u"상품유형"_s, [] { return CodeLists::group(u"31"_s, u"전체"_s); })
          << CriteriaField::combo(u"cb_AccCheck2"_s, u"배송구분"_s, [] { return CodeList::fixed({"0.전체", "1.직접", "2.택배"}, {"", "1", "2"}); })
          << CriteriaField::combo(u"cb_Gyn2"_s, u"거래명세서발행"_s, [] { return CodeList::fixed({"전체", "미발행", "발행완료"}, {"", "1", "2"}); })
          << CriteriaField::combo(u"cb_State2"_s, u"전표구분"_s, [word] {
                 // The state keys run from "" for all to "4" for the side's own documents. "1" to
                 // "3" split request documents into all, unconfirmed and confirmed.
                 return CodeList::fixed({u"전체"_s, u"요청전표(전체)"_s, u"요청전표(미확정)"_s, u"요청전표(확정)"_s, word + u"전표"_s},
                                        {u""_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s});
             });
        if (!release)
            f << CriteriaField::combo(u"cb_Kind2"_s, u"반품구분"_s, [] { return returnKinds(u"전체"_s); });
        f << CriteriaField::combo(u"cb_Sort2"_s, u"정렬방법"_s, [] { return CodeList::fixed({"등록순", "회원순"}, {"1", "2"}); });
        setCriteria(f);
        commands({Command::Search});
        addCommand("btn_Modify", u"수정(F4)"_s, Qt::Key_F4, Right::Modify, [this] { modify(); });
        addCommand("btn_Delete", u"삭제(F6)"_s, Qt::Key_F6, Right::Delete, [this] { removeTicked(); });
        commands({Command::Excel, Command::Close});
        criteria()->setEnterAction(u"cb_Sort2"_s, [this] { button(Command::Search)->setFocus(); });

        // The first column is the CHK tick that removeTicked reads through tickedRows. The
        // document number follows with the footer caption.
        QList<GridColumn> cols{tickOf("CHK"), plain(release ? "출고번호" : "반품번호", release ? "E_ONO" : "F_ONO", 90).footerText(u"합계"_s)};
        const auto col = [&p](const char *caption, const char *field, int width = 80) {
            return GridColumn::text(QString::fromUtf8(caption), p + QString::fromUtf8(field), width);
        };
        const auto num = [&p](const char *caption, const char *field, int width = 60) {
            return GridColumn::number(QString::fromUtf8(caption), p + QString::fromUtf8(field), width);
        };
        cols << GridColumn::date(word + u"일자"_s, p + u"DATE"_s, 80).footerCount(u"#,##0건"_s)
             << GridColumn::date(u"요청일자"_s, p + u"REQDATE"_s, 80);
        if (!release)
            cols << col("반품구분", "GUBUNNM", 70);
        cols << col("전표구분", "STATENM", 80).centered() << col("회원번호", "DNO", 70) << col("회원명", "DNAME", 70)
             << col("고객번호", "ACCNO", 70) << col("고객명", "ACCNAME", 70) << col("센터명", "CENTERNM", 80) << col("상품유형", "DELINM", 70)
             << col("배송구분", "ACCCHECKNM", 56).centered() << col("선후불", "TSELNM", 50).centered() << col("택배회사", "SENDCUSTNM", 80)
             << num("박스", "BOX", 40).footerSum() << num("택배비", "TBAMT").footerSum() << col("송장번호", "SENDNO", 100)
             << num("총수량", "TQTY", 50).footerSum() << num("총금액", "TAMT", 80).footerSum() << num("총PV", "TPV").footerSum()
             << num("총BV", "TBV").footerSum() << col("발행여부", "GYNNM", 56).centered() << col("수취인", "RNAME", 70)
             << col("전화번호", "RTEL", 100) << col("핸드폰", "RHP", 100) << col("우편번호", "RPOST", 60) << col("주소", "RADDR1", 160)
             << col("번지", "RADDR2", 140) << col("비고", "RMK", 120) << col("출력자", "PRNID", 60) << col("프린터센터", "PRNCENTER", 60)
             << col("출력시간", "PRNTIME", 120);
        if (release)
            cols << col("배송완료", "DELIVERYNM", 56).centered() << GridColumn::date(u"배송일자"_s, u"E_DELIVERYDATE"_s, 80);
        // what the commands read besides
        for (const char *f : {"GUBUN", "CENTER", "ACCCHECK", "DELICHECK", "TSEL", "SENDCUST", "TVAT", "GYN", "DELIVERY", "STOCK", "RE_YN"})
            cols << col("", f).hidden();
        cols << GridColumn::text(QString(), release ? u"E_OUT_YN"_s : u"F_IN_YN"_s).hidden();
        grid()->setColumns(cols);
        // keyOfRow reads this column, so both modify and removeTicked work with document numbers,
        // not row indexes.
        setKeyField(p + u"ONO"_s);

        QList<GridColumn> lines{GridColumn::number(u"순번"_s, p + u"SERIALNO"_s, 40).footerText(u"합계"_s),
                                col("전표구분", "CHARNM", 60).centered().footerCount(u"#,##0 건"_s), col("상품명", "GNAME_F", 180)};
        if (!release)
            lines << num("원출고수량", "CQTY", 70).footerSum();
        lines << num("수량", "QTY", 50).footerSum() << num("단가", "PRICE", 70) << num("금액", "AMOUNT", 80).footerSum();
        if (!release)
            lines << num("공제금액", "GONGAMT", 70).footerSum();
        lines << num("PV", "PV", 50).footerSum() << num("BV", "BV", 50).footerSum() << plain("판매번호", "D_ONOSN", 110);
        if (release)
            lines << plain("대체번호", "T_ONOSN", 110) << plain("반품번호", "F_ONOSN", 110);
        else
            lines << plain("출고번호", "E_ONOSN", 110) << plain("대체번호", "T_ONOSN", 110);
        lines << col("구분", "SELLGUBUNNM", 60).centered();
        // The detail grid shows the lines of the current document, loaded through MoveLogic::lines
        // for that number. Double-clicking a line opens the editor as well.
        m_lines = addDetail(u"TV_Lines"_s, lines, [side](const QString &no) { return MoveLogic::lines(side, no); });
        connect(m_lines, &DataGrid::doubleClicked, this, [this] { modify(); });
        if (!release) // a return's document list opens its editor as well
            connect(grid(), &DataGrid::doubleClicked, this, [this] { modify(); });
        setFirstInput(criteria()->edit(u"edt_SDate3"_s));
    }

    // Opens the document editor for a number; true when it saved.
    std::function<bool(const QString &no)> editor;

protected:
    void fixScope() override
    {
        ListScreen::fixScope();
        criteria()->setValue(u"edt_SDate3"_s, daysAgo(10));
        criteria()->setValue(u"edt_SDate4"_s, today());
    }
    Statement buildSearch() override { return MoveLogic::documents(m_side, criteriaValues(), Db::main().dialect(), UserScope::current()); }

private:
    // Needs the modify right and a current row. When no editor is set, nothing happens. The list
    // is searched again only when the editor reports that it saved.
    void modify()
    {
        if (!checkRight(Right::Modify))
            return;
        const int r = grid()->currentRow();
        if (r < 0 || grid()->rowCount() == 0) {
            MsgBox::info(u"수정할 자료가 없습니다."_s, caption());
            return;
        }
        if (editor && editor(keyOfRow(r)))
            search();
    }

    // A ticked document counts as confirmed when both its RE_YN flag and its completion flag
    // (E_OUT_YN or F_IN_YN) are "Y". For example, three ticked documents with one confirmed give
    // deleteQuestion(3, 1), and each DocRef carries its own flag.
    void removeTicked()
    {
        if (grid()->rowCount() == 0) {
            MsgBox::info(u"삭제할 자료가 존재하지 않습니다."_s, caption());
            return;
        }
        const QString p = m_side == Side::Release ? u"E_"_s : u"F_"_s;
        const QString done = m_side == Side::Release ? u"E_OUT_YN"_s : u"F_IN_YN"_s;
        QList<MoveLogic::DocRef> docs;
        int confirmed = 0;
        for (int r : grid()->tickedRows()) {
            const bool c = grid()->value(r, p + u"RE_YN"_s).toString() == QLatin1String("Y")
                && grid()->value(r, done).toString() == QLatin1String("Y");
            confirmed += c ? 1 : 0;
            docs << MoveLogic::DocRef{keyOfRow(r), c};
        }
        if (docs.isEmpty()) {
            MsgBox::info(u"삭제할 자료를 선택하세요."_s, caption());
            return;
        }
        if (!MsgBox::confirm(MoveLogic::deleteQuestion(int(docs.size()), confirmed)))
            return;
        MoveLogic::Result r;
        {
            WaitCursor wait;
            r = MoveLogic::remove(Db::main(), m_side, docs);
        }
        // A failure with a warning icon reloads the list before the box appears, so the list is
        // current while the warning shows. A success reloads it after the report. Any other
        // failure leaves the list as it was.
        if (!r.ok && r.icon == MoveLogic::Result::Icon::Warning)
            search();
        report(r, caption());
        if (r.ok)
            search();
    }

    Side m_side;
    DataGrid *m_lines = nullptr;
};

} // namespace

// The document page is built first because the candidate page keeps a pointer to it for its merged
// criteria. The candidate page is still added first, so it is the first tab.
MemberMoveScreen::MemberMoveScreen(Side side, QWidget *parent)
    : TabbedScreen(side == Side::Release ? u"FRMOUT02"_s : u"FRMOUT06"_s, side == Side::Release ? u"회원출고등록"_s : u"회원반품등록"_s, parent),
      m_side(side)
{
    const bool release = side == Side::Release;
    auto *documents = new DocumentPage(side, caption(), this);
    auto *candidates = new CandidatePage(side, caption(), documents, this);
    addPage(candidates, u"tab_Candidates"_s, release ? u"회원출고"_s : u"회원반품"_s);
    addPage(documents, u"tab_Documents"_s, release ? u"회원출고현황"_s : u"회원반품현황"_s);
    // The editor opens a modal MoveEditDialog in modify mode for the number and passes the
    // document page to it. It returns whether the dialog saved, which decides whether
    // DocumentPage::modify searches again.
    documents->editor = [this, documents](const QString &no) {
        MoveEditDialog d(m_side, this);
        d.setup(DialogMode::Modify, no, documents);
        d.exec();
        return d.saved();
    };
}
