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

using MoveLogic::Side;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }
QString today() { return QDate::currentDate().toString(s("yyyy/MM/dd")); }
QString daysAgo(int n) { return QDate::currentDate().addDays(-n).toString(s("yyyy/MM/dd")); }

GridColumn qty(const char *caption, const char *field, int width = 60)
{
    return GridColumn::number(s(caption), s(field), width).footerSum();
}
GridColumn plain(const char *caption, const char *field, int width = 80) { return GridColumn::text(s(caption), s(field), width); }
GridColumn day(const char *caption, const char *field) { return GridColumn::date(s(caption), s(field), 80); }
GridColumn tickOf(const char *field, const char *caption = "")
{
    GridColumn c = GridColumn::text(s(caption), s(field), caption[0] ? 50 : 26).centered();
    c.tick = true;
    return c;
}

void report(const MoveLogic::Result &r, const QString &caption)
{
    switch (r.icon) {
    case MoveLogic::Result::Icon::Error: MsgBox::error(r.message, caption); break;
    case MoveLogic::Result::Icon::Warning: MsgBox::warn(r.message, caption); break;
    case MoveLogic::Result::Icon::Info: MsgBox::info(r.message, caption); break;
    case MoveLogic::Result::Icon::None: break;
    }
}

CodeList returnKinds(const QString &first = {}) { return MoveLogic::returnKinds(Db::main(), first); }

// ---- the first page: what can go ------------------------------------------

class CandidatePage : public ListScreen
{
public:
    CandidatePage(Side side, const QString &caption, ListScreen *documents, QWidget *parent)
        : ListScreen(side == Side::Release ? s("FRMOUT02") : s("FRMOUT06"), caption, {}, parent), m_side(side), m_documents(documents),
          m_rows(new RowsModel(this))
    {
        const bool release = side == Side::Release;
        QList<CriteriaField> f{
            CriteriaField::text(s("edt_DNAME"), s("회원명")),
            CriteriaField::text(s("edt_DNO"), s("회원No")).userMember(),
            CriteriaField::combo(s("cb_DateType"), s("일자구분"),
                                 [release] {
                                     return release ? CodeList::fixed({"일자", "정산일자"}, {"1", "2"})
                                                    : CodeList::fixed({"출고일자", "최초판매일"}, {"1", "2"});
                                 }),
            CriteriaField::dateRange(s("edt_SDate1"), s("edt_SDate2"), s("기간")).emptyIsToday(),
            CriteriaField::text(s("edt_ACCNAME"), s("고객명")),
            CriteriaField::text(s("edt_ACCNO"), s("고객No")),
            CriteriaField::combo(s("cb_Center"), s("센터명"), [] { return CodeLists::centers(s("전체")); }).userCenter(),
            CriteriaField::text(s("edt_ONO"), release ? s("판매번호") : s("출고번호")),
            CriteriaField::text(s("edt_GoodName"), s("상품명")),
            CriteriaField::text(s("edt_GoodCode"), s("상품No")),
            CriteriaField::combo(s("cb_Delicheck"), s("상품유형"), [] { return CodeLists::group(s("31"), s("전체")); }),
            CriteriaField::combo(s("cb_AccCheck"), s("배송구분"),
                                 [] { return CodeList::fixed({"0.전체", "1.직접", "2.택배", "3.본사"}, {"", "1", "2", "3"}); }),
            CriteriaField::combo(s("cb_SellGubun"), s("판매구분"), [] { return CodeLists::salesKindTotals(); }),
            CriteriaField::combo(s("cb_Sort"), s("정렬방법"),
                                 [] { return CodeList::fixed({"등록순", "회원순", "상품순", "전표순"}, {"1", "2", "3", "4"}); }),
        };
        if (release)
            f << CriteriaField::check(s("chk_Sale"), s("회원판매"), true) << CriteriaField::check(s("chk_Exchange"), s("교환"), true)
              << CriteriaField::check(s("chk_Subst"), s("대체"), true);
        else
            f << CriteriaField::check(s("chk_SetSplit"), s("세트분리"));
        setCriteria(f);
        commands({Command::Search});
        m_act = addCommand("btn_Out", release ? s("직접출고(F2)") : s("반품(F2)"), Qt::Key_F2, Right::Modify, [this] { act(false); });
        addCommand("btn_Head", release ? s("본사출고(F4)") : s("반품요청(F4)"), Qt::Key_F4, Right::Modify, [this] { act(true); });
        commands({Command::Excel, Command::Close});
        criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });
        if (!release)
            connect(qobject_cast<QCheckBox *>(criteria()->widget(s("chk_SetSplit"))), &QCheckBox::toggled, this, [this] {
                // lines and parts are other rows: the list waits for a search
                m_rows->clear();
                grid()->refreshFooter();
            });

        // what a release (return) is made with
        auto *panel = new QWidget(this);
        panel->setObjectName(s("P_Release"));
        auto *row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 0, 0, 0);
        m_date = Ui::named(new TEditColor(panel), "edt_OutDate");
        FieldNav::DateNoExit(m_date, caption);
        m_terms = Ui::named(new TComboBoxQel(panel), "cb_Tsel");
        m_remark = Ui::named(new TEditColor(panel), "edt_Remark");
        m_remark->setMaxLength(100);
        row->addWidget(new QLabel(release ? s("출고일자") : s("반품일자"), panel));
        row->addWidget(m_date);
        row->addWidget(new QLabel(s("택배유형"), panel));
        row->addWidget(m_terms);
        if (!release) {
            m_kind = Ui::named(new TComboBoxQel(panel), "cb_Kind");
            m_kind->setMinimumWidth(100);
            row->addWidget(new QLabel(s("반품구분"), panel));
            row->addWidget(m_kind);
        }
        row->addWidget(new QLabel(s("비고사항"), panel));
        row->addWidget(m_remark, 1);
        if (!release) {
            auto *address = Ui::button(panel, "btn_Address", s("배송지변경"));
            row->addWidget(address);
            connect(address, &QPushButton::clicked, this, [this] { changeAddress(); });
        }
        FieldNav::NextPos(m_date);
        FieldNav::NextReturn(m_date);
        FieldNav::NextReturn(m_terms);
        FieldNav::NextReturn(m_remark, [this] { m_act->setFocus(); });
        addAboveList(panel);

        QList<GridColumn> cols;
        if (release) {
            cols = {tickOf("SEL_DATA"),
                    plain("판매번호", "D_ONOSN", 110).footerText(s("합계")),
                    plain("전표", "D_CHARNM", 50).centered().footerCount(s("#,##0건")),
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
                    plain("출고번호", "E_ONO", 90).footerText(s("합계")),
                    GridColumn::number(s("SN"), s("E_SERIALNO"), 36),
                    day("출고일자", "E_DATE").footerCount(s("#,##0건")),
                    plain("전표구분", "E_CHARNM", 56).centered(),
                    plain("회원번호", "E_DNO", 70),
                    plain("회원명", "E_DNAME", 70),
                    plain("센터명", "E_CENTERNM", 80),
                    plain("상품유형", "E_DELINM", 70),
                    plain("상품명", "E_GNAME_F", 160),
                    qty("출고수량", "E_QTY"),
                    GridColumn::number(s("반품 가능량"), s("E_REMAIN"), 70),
                    qty("반품수량", "F_QTY"),
                    tickOf("F_BAD", "불량여부"),
                    tickOf("F_PARCEL", "택배"),
                    plain("배송지", "E_RADDR1", 160),
                    day("최초판매일", "O_DATE"),
                    GridColumn::number(s("단가"), s("E_PRICE"), 70),
                    GridColumn::number(s("금액"), s("E_AMOUNT"), 80).footerSum(),
                    plain("선후불", "E_TSELNM", 50).centered(),
                    plain("택배회사", "E_SENDCUSTNM", 80),
                    GridColumn::number(s("박스"), s("E_BOX"), 40),
                    GridColumn::number(s("택배비"), s("E_TBAMT"), 60),
                    plain("송장번호", "E_SENDNO", 100),
                    GridColumn::number(s("총수량"), s("E_TQTY"), 50),
                    GridColumn::number(s("총금액"), s("E_TAMT"), 80),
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
                    GridColumn::number(s("PV"), s("E_PV"), 50),
                    GridColumn::number(s("BV"), s("E_BV"), 50),
                    GridColumn::number(s("총PV"), s("E_TPV"), 60),
                    GridColumn::number(s("총BV"), s("E_TBV"), 60)};
        }
        const QString quantity = MoveLogic::quantityField(side);
        for (GridColumn &c : cols)
            if (c.field == quantity)
                c.editable = true;
        grid()->setColumns(cols);
        m_rows->setEditableFields({quantity});
        setRowsModel(m_rows);
        grid()->setEditable(true);
        grid()->setCellCheck(caption, [](int, const QString &, const QString &, QVariant &value) -> QString {
            qint64 q = 0;
            const QString refusal = MoveLogic::wholeQuantityRefusal(value, &q);
            if (refusal.isEmpty())
                value = q;
            return refusal;
        });
        setFirstInput(criteria()->edit(s("edt_SDate1")));
        if (!release)
            grid()->view()->installEventFilter(this);
    }

protected:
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
    void fixScope() override
    {
        ListScreen::fixScope();
        criteria()->setValue(s("edt_SDate1"), daysAgo(10));
        criteria()->setValue(s("edt_SDate2"), today());
        for (const char *c : {"cb_DateType", "cb_AccCheck", "cb_Sort", "cb_Delicheck", "cb_SellGubun"})
            if (TComboBoxQel *b = criteria()->combo(s(c)); b && b->count() > 0)
                b->setCurrentIndex(0);
        m_date->setText(today());
        m_terms->setCurrentIndex(0);
        if (m_kind && m_kind->count() > 0)
            m_kind->setCurrentIndex(0);
    }
    CriteriaValues criteriaValues() const override
    {
        CriteriaValues v = ListScreen::criteriaValues();
        if (m_side == Side::Return && m_documents) {
            // the document list's recipient and issue state narrow the lines too
            const CriteriaValues d = m_documents->criteria()->values();
            v.insert(s("edt_RNAME2"), d.value(s("edt_RNAME2")));
            v.insert(s("cb_Gyn2"), d.value(s("cb_Gyn2")));
        }
        return v;
    }
    QString searchRefusal() override { return MoveLogic::candidateRefusal(m_side, criteriaValues()); }
    Statement buildSearch() override { return MoveLogic::candidates(m_side, criteriaValues(), Db::main().dialect(), UserScope::current()); }

private:
    MoveLogic::Options options(bool toHeadOffice) const
    {
        MoveLogic::Options o;
        o.date = Helpers::StripDateSeparators(m_date->text());
        o.parcelTerms = m_terms->GetItemKey();
        o.remark = m_remark->text();
        o.kind = m_kind ? m_kind->GetItemKey() : QString();
        o.toHeadOffice = toHeadOffice;
        o.setParts = criteriaValues().value(s("chk_SetSplit")).toString() == QLatin1String("Y");
        o.user = AppContext().UserNo;
        o.center = criteria()->combo(s("cb_Center"))->GetItemKey();
        return o;
    }

    void act(bool toHeadOffice)
    {
        grid()->commitEdit();
        QList<MoveLogic::Ticked> ticked;
        for (int r : grid()->tickedRows())
            ticked << MoveLogic::Ticked{r, m_rows->row(r)};
        const MoveLogic::Options o = options(toHeadOffice);
        const MoveLogic::Refusal refusal = MoveLogic::check(m_side, ticked, o);
        if (!refusal.text.isEmpty()) {
            MsgBox::info(refusal.text, caption());
            if (refusal.row >= 0)
                grid()->setCurrentCell(refusal.row, refusal.field);
            else if (refusal.field == QLatin1String("edt_Remark"))
                m_remark->setFocus();
            return;
        }
        if (!QDate::fromString(o.date, s("yyyyMMdd")).isValid()) {
            MsgBox::info((m_side == Side::Release ? s("출고일자") : s("반품일자")) + s("를 정확히 입력하세요."), caption());
            m_date->setFocus();
            return;
        }
        MoveLogic::Result r;
        {
            WaitCursor wait;
            r = MoveLogic::run(Db::main(), m_side, ticked, o);
        }
        if (!r.ok) {
            report(r, caption());
            return;
        }
        search();
    }

    void changeAddress()
    {
        const int r = grid()->currentRow();
        if (r < 0 || m_rows->value(r, s("E_GCODE")).toString().isEmpty())
            return;
        SaleLogic::Address a;
        a.rname = m_rows->value(r, s("E_RNAME")).toString();
        a.rtel = m_rows->value(r, s("E_RTEL")).toString();
        a.rhp = m_rows->value(r, s("E_RHP")).toString();
        a.rpost = m_rows->value(r, s("E_RPOST")).toString();
        a.raddr1 = m_rows->value(r, s("E_RADDR1")).toString();
        a.raddr2 = m_rows->value(r, s("E_RADDR2")).toString();
        LineAddressDialog d(a, this);
        d.hideDate();
        if (d.exec() != QDialog::Accepted)
            return;
        const SaleLogic::Address b = d.address();
        m_rows->setValue(r, s("E_RNAME"), b.rname);
        m_rows->setValue(r, s("E_RTEL"), b.rtel);
        m_rows->setValue(r, s("E_RHP"), b.rhp);
        m_rows->setValue(r, s("E_RPOST"), b.rpost);
        m_rows->setValue(r, s("E_RADDR1"), b.raddr1);
        m_rows->setValue(r, s("E_RADDR2"), b.raddr2);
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
    DocumentPage(Side side, const QString &caption, QWidget *parent)
        : ListScreen(side == Side::Release ? s("FRMOUT02") : s("FRMOUT06"), caption, {}, parent), m_side(side)
    {
        const bool release = side == Side::Release;
        const QString p = release ? s("E_") : s("F_");
        const QString word = release ? s("출고") : s("반품");
        QList<CriteriaField> f{
            CriteriaField::text(s("edt_DNAME2"), s("회원명")),
            CriteriaField::text(s("edt_DNO2"), s("회원No")).userMember(),
            CriteriaField::combo(s("cb_DateType2"), s("일자구분"),
                                 [word] { return CodeList::fixed({word + s("일자"), word + s("요청일")}, {s("1"), s("2")}); }),
            CriteriaField::dateRange(s("edt_SDate3"), s("edt_SDate4"), s("기간")).emptyIsToday(),
            CriteriaField::text(s("edt_ACCNAME2"), s("고객명")),
            CriteriaField::text(s("edt_ACCNO2"), s("고객No")),
            CriteriaField::combo(s("cb_Center2"), word + s("센터"), [] { return CodeLists::centers(s("전체")); }).userCenter(),
            CriteriaField::text(s("edt_ONO2"), word + s("번호")),
        };
        if (release)
            f << CriteriaField::text(s("edt_GoodName2"), s("상품명"));
        f << CriteriaField::text(s("edt_RNAME2"), s("수취인"))
          << CriteriaField::combo(s("cb_Delicheck2"), s("상품유형"), [] { return CodeLists::group(s("31"), s("전체")); })
          << CriteriaField::combo(s("cb_AccCheck2"), s("배송구분"), [] { return CodeList::fixed({"0.전체", "1.직접", "2.택배"}, {"", "1", "2"}); })
          << CriteriaField::combo(s("cb_Gyn2"), s("거래명세서발행"), [] { return CodeList::fixed({"전체", "미발행", "발행완료"}, {"", "1", "2"}); })
          << CriteriaField::combo(s("cb_State2"), s("전표구분"), [word] {
                 return CodeList::fixed({s("전체"), s("요청전표(전체)"), s("요청전표(미확정)"), s("요청전표(확정)"), word + s("전표")},
                                        {s(""), s("1"), s("2"), s("3"), s("4")});
             });
        if (!release)
            f << CriteriaField::combo(s("cb_Kind2"), s("반품구분"), [] { return returnKinds(s("전체")); });
        f << CriteriaField::combo(s("cb_Sort2"), s("정렬방법"), [] { return CodeList::fixed({"등록순", "회원순"}, {"1", "2"}); });
        setCriteria(f);
        commands({Command::Search});
        addCommand("btn_Modify", s("수정(F4)"), 0, Right::Modify, [this] { modify(); });
        addCommand("btn_Delete", s("삭제(F6)"), Qt::Key_F6, Right::Delete, [this] { removeTicked(); });
        commands({Command::Excel, Command::Close});
        criteria()->setEnterAction(s("cb_Sort2"), [this] { button(Command::Search)->setFocus(); });

        QList<GridColumn> cols{tickOf("CHK"), plain(release ? "출고번호" : "반품번호", release ? "E_ONO" : "F_ONO", 90).footerText(s("합계"))};
        const auto col = [&p](const char *caption, const char *field, int width = 80) {
            return GridColumn::text(s(caption), p + s(field), width);
        };
        const auto num = [&p](const char *caption, const char *field, int width = 60) {
            return GridColumn::number(s(caption), p + s(field), width);
        };
        cols << GridColumn::date(word + s("일자"), p + s("DATE"), 80).footerCount(s("#,##0건"))
             << GridColumn::date(s("요청일자"), p + s("REQDATE"), 80);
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
            cols << col("배송완료", "DELIVERYNM", 56).centered() << GridColumn::date(s("배송일자"), s("E_DELIVERYDATE"), 80);
        // what the commands read besides
        for (const char *f : {"GUBUN", "CENTER", "ACCCHECK", "DELICHECK", "TSEL", "SENDCUST", "TVAT", "GYN", "DELIVERY", "STOCK", "RE_YN"})
            cols << col("", f).hidden();
        cols << GridColumn::text(QString(), release ? s("E_OUT_YN") : s("F_IN_YN")).hidden();
        grid()->setColumns(cols);
        setKeyField(p + s("ONO"));

        QList<GridColumn> lines{GridColumn::number(s("순번"), p + s("SERIALNO"), 40).footerText(s("합계")),
                                col("전표구분", "CHARNM", 60).centered().footerCount(s("#,##0 건")), col("상품명", "GNAME_F", 180)};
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
        m_lines = addDetail(s("TV_Lines"), lines, [side](const QString &no) { return MoveLogic::lines(side, no); });
        connect(m_lines, &DataGrid::doubleClicked, this, [this] { modify(); });
        setFirstInput(criteria()->edit(s("edt_SDate3")));
    }

    // Opens the document editor for a number; true when it saved.
    std::function<bool(const QString &no)> editor;

protected:
    void fixScope() override
    {
        ListScreen::fixScope();
        criteria()->setValue(s("edt_SDate3"), daysAgo(10));
        criteria()->setValue(s("edt_SDate4"), today());
    }
    Statement buildSearch() override { return MoveLogic::documents(m_side, criteriaValues(), Db::main().dialect(), UserScope::current()); }

private:
    void modify()
    {
        if (!checkRight(Right::Modify))
            return;
        const int r = grid()->currentRow();
        if (r < 0 || grid()->rowCount() == 0) {
            MsgBox::info(s("수정할 자료가 없습니다."), caption());
            return;
        }
        if (editor && editor(keyOfRow(r)))
            search();
    }

    void removeTicked()
    {
        if (grid()->rowCount() == 0) {
            MsgBox::info(s("삭제할 자료가 존재하지 않습니다."), caption());
            return;
        }
        const QString p = m_side == Side::Release ? s("E_") : s("F_");
        const QString done = m_side == Side::Release ? s("E_OUT_YN") : s("F_IN_YN");
        QList<MoveLogic::DocRef> docs;
        int confirmed = 0;
        for (int r : grid()->tickedRows()) {
            const bool c = grid()->value(r, p + s("RE_YN")).toString() == QLatin1String("Y")
                && grid()->value(r, done).toString() == QLatin1String("Y");
            confirmed += c ? 1 : 0;
            docs << MoveLogic::DocRef{keyOfRow(r), c};
        }
        if (docs.isEmpty()) {
            MsgBox::info(s("삭제할 자료를 선택하세요."), caption());
            return;
        }
        if (!MsgBox::confirm(MoveLogic::deleteQuestion(int(docs.size()), confirmed)))
            return;
        MoveLogic::Result r;
        {
            WaitCursor wait;
            r = MoveLogic::remove(Db::main(), m_side, docs);
        }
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

MemberMoveScreen::MemberMoveScreen(Side side, QWidget *parent)
    : TabbedScreen(side == Side::Release ? s("FRMOUT02") : s("FRMOUT06"), side == Side::Release ? s("회원출고등록") : s("회원반품등록"), parent),
      m_side(side)
{
    const bool release = side == Side::Release;
    auto *documents = new DocumentPage(side, caption(), this);
    auto *candidates = new CandidatePage(side, caption(), documents, this);
    addPage(candidates, s("tab_Candidates"), release ? s("회원출고") : s("회원반품"));
    addPage(documents, s("tab_Documents"), release ? s("회원출고현황") : s("회원반품현황"));
    documents->editor = [this, documents](const QString &no) {
        MoveEditDialog d(m_side, this);
        d.setup(DialogMode::Modify, no, documents);
        d.exec();
        return d.saved();
    };
}
