/*
 * List screen for one member. A search finds the member, and loadMember shows its particulars, its
 * recommended members, its sales over the settlement dates and its group sales. The main grid
 * lists the sales, with a lines detail and sale commands. m_group holds per-leg totals from
 * MAKE_GRPAMT, worked out in the background, with its own detail of one leg's lines. m_member is
 * the shared state: buildSearch, the sale commands, group loading and modifyMember all read it.
 * showMember must therefore set it before search() and loadGroup() run.
 */
#include "members/memberinfo.h"

#include "core/appcontext.h"
#include "core/helpers.h"
#include "core/querymodel.h"
#include "core/services.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/fieldnav.h"
#include "members/memberdialog.h"
#include "members/memberinfologic.h"
#include "sales/salelogic.h"
#include "sales/salepanels.h"
#include "server/procedures.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The hidden columns stay in the model without being shown.
QList<GridColumn> recommendedColumns()
{
    return {
        GridColumn::text(u"구분"_s, u"D_JICNAME"_s, 70),
        GridColumn::text(u"회원No"_s, u"D_NO"_s, 70),
        GridColumn::text(u"회원명"_s, u"D_NAME_H"_s, 80),
        GridColumn::text(u"센터명"_s, u"D_CENAME"_s, 80),
        GridColumn::text(u"전화번호"_s, u"D_TEL"_s, 100),
        GridColumn::text(u"핸드폰"_s, u"D_HP"_s, 110),
        GridColumn::text(u"추천No"_s, u"P_NO"_s, 70),
        GridColumn::text(u"추천인명"_s, u"P_NAME_H"_s, 80),
        GridColumn::date(u"등록일"_s, u"D_DATE"_s),
        GridColumn::residentNo(u"주민번호"_s, u"D_IDNO"_s, 120),
        GridColumn::text(u"주소1"_s, u"D_ADDR1"_s, 200),
        GridColumn::text(u"주소2"_s, u"D_ADDR2"_s, 120),
        GridColumn::text(u"로그인ID"_s, u"D_UID"_s, 90),
        GridColumn::text(u"E-mail"_s, u"D_EMAIL"_s, 140),
        GridColumn::text(u"비고"_s, u"D_REM"_s, 140),
        GridColumn::text(u"직급코드"_s, u"D_JICCODE"_s).hidden(),
        GridColumn::text(u"탈퇴"_s, u"D_DELETE"_s).hidden(),
        GridColumn::text(u"조직"_s, u"D_ORG"_s).hidden(),
        GridColumn::text(u"센터코드"_s, u"D_CENTER"_s).hidden(),
        GridColumn::text(u"후원No"_s, u"S_NO"_s).hidden(),
        GridColumn::text(u"후원인명"_s, u"S_NAME_H"_s).hidden(),
        GridColumn::text(u"회원구분"_s, u"D_GUBUN"_s).hidden(),
    };
}

// The field names here match the keys of the MAKE_GRPAMT rows, because showGroup copies values by
// these fields. The footers total amount and PV and count the names.
QList<GridColumn> groupColumns()
{
    return {
        GridColumn::text(u"구분"_s, u"D_JICNAME"_s, 70),
        GridColumn::text(u"회원No"_s, u"P_DNO"_s, 70).footerText(u"합계"_s),
        GridColumn::text(u"회원명"_s, u"D_NAME_H"_s, 80).footerCount(),
        GridColumn::number(u"판매액"_s, u"P_GRPSAMT"_s, 90).footerSum(),
        GridColumn::number(u"PV"_s, u"P_GRPSPV"_s, 70).footerSum(),
        GridColumn::text(u"센터명"_s, u"D_CENAME"_s, 80),
        GridColumn::number(u"본인매출"_s, u"P_SAMT"_s).hidden(),
        GridColumn::number(u"본인PV"_s, u"P_SPV"_s).hidden(),
        GridColumn::text(u"추천No"_s, u"P_SNO"_s).hidden(),
        GridColumn::text(u"구분"_s, u"D_GUBUN"_s).hidden(),
        GridColumn::text(u"직급"_s, u"D_JICCODE"_s).hidden(),
    };
}
} // namespace

MemberInfo::MemberInfo(QWidget *parent) : ListScreen(u"FRMDIST03"_s, u"회원정보"_s, {}, parent)
{
    using F = CriteriaField;
    // The settlement date range uses today when left empty.
    setCriteria({F::text(u"edt_Search"_s, u"검색조건"_s), F::dateRange(u"edt_SDate1"_s, u"edt_SDate2"_s, u"정산일"_s).emptyIsToday()}, 3);
    addCommand("btn_Search", u"검색(F5)"_s, Qt::Key_F5, Right::Search, [this] { find(); });
    addCommand("btn_New", u"신규(F2)"_s, Qt::Key_F2, std::nullopt, [this] { newMember(); });
    addCommand("btn_Modify", u"수정(F4)"_s, Qt::Key_F4, std::nullopt, [this] { modifyMember(); });
    commands({Command::Excel, Command::Close});
    // Enter in the search field runs a search only for a user with the search right.
    criteria()->setEnterAction(u"edt_Search"_s, [this] {
        if (checkRight(Right::Search))
            find();
    });

    // the member's particulars beside its recommended members
    m_panel = new QWidget(this);
    m_panel->setObjectName(u"P_Member"_s);
    auto *form = new QGridLayout;
    form->setContentsMargins(0, 0, 0, 0);
    // Ten fields are laid out two to a row. Entry i goes to row i/2, with its label in column
    // (i%2)*2 and its edit beside it. For example, the fourth entry goes to row 1, label in column
    // 2, edit in column 3.
    const QList<QPair<const char *, const char *>> shown{
        {"D_NO", "회원No"},   {"D_NAME_H", "회원명"}, {"D_CENAME", "센터명"},   {"P_NO", "추천인No"},  {"P_NAME_H", "추천인명"},
        {"D_IDNO", "주민번호"}, {"D_TEL", "전화번호"}, {"D_HP", "핸드폰"}, {"D_DATE", "등록일"}, {"D_JICNAME", "회원구분"}};
    for (int i = 0; i < shown.size(); ++i) {
        auto *label = new QLabel(QString::fromUtf8(shown[i].second), m_panel);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *e = new TEditColor(m_panel);
        e->setObjectName(u"edt_"_s + QString::fromUtf8(shown[i].first));
        e->setReadOnly(true);
        m_fields.insert(QString::fromUtf8(shown[i].first), e);
        form->addWidget(label, i / 2, (i % 2) * 2);
        form->addWidget(e, i / 2, (i % 2) * 2 + 1);
    }
    m_withdrawn = Ui::named(new QLabel(u"탈퇴"_s, m_panel), "L_Delete");
    m_withdrawn->setStyleSheet(u"color:#C00000; font-weight:bold;"_s);
    m_withdrawn->hide();
    form->addWidget(m_withdrawn, 0, 4);
    QPushButton *findButton = Ui::button(m_panel, "btn_Find", u"찾기"_s);
    QPushButton *reload = Ui::button(m_panel, "btn_Reload", u"매출 읽기"_s);
    auto *hint = new QLabel(u"(회원No , 회원명 중 하나를 입력하세요)"_s, m_panel);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(findButton);
    buttons->addWidget(reload);
    buttons->addWidget(hint);
    buttons->addStretch();
    auto *left = new QVBoxLayout;
    left->addLayout(buttons);
    left->addLayout(form);
    left->addStretch();
    m_recommended = new DataGrid(u"TV_Recommended"_s, m_panel);
    m_recommended->setObjectName(u"TV_Recommended"_s);
    m_recommended->setColumns(recommendedColumns());
    m_recommended->setQueryModel(new LazyQueryModel(m_recommended));
    auto *top = new QHBoxLayout(m_panel);
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(left, 2);
    auto *recommended = new QVBoxLayout;
    recommended->addWidget(Ui::named(new QLabel(u"추천명단"_s, m_panel), "L_Recommended"));
    recommended->addWidget(m_recommended, 1);
    top->addLayout(recommended, 3);
    m_panel->setMaximumHeight(200);
    addAboveList(m_panel);
    watch(m_recommended);
    // The find button clears the search text first, so the look-up runs with no text.
    connect(findButton, &QPushButton::clicked, this, [this] {
        criteria()->edit(u"edt_Search"_s)->clear();
        if (checkRight(Right::Search))
            find();
    });
    // Sales are reloaded only while a member is shown.
    connect(reload, &QPushButton::clicked, this, [this] {
        if (!m_fields.value(u"D_NO"_s)->text().isEmpty())
            loadMember(m_fields.value(u"D_NO"_s)->text());
    });
    TEditColor *number = m_fields.value(u"D_NO"_s);
    FieldNav::NextPos(number, [this] {
        criteria()->edit(u"edt_Search"_s)->clear();
        if (checkRight(Right::Search))
            find();
    });
    number->installEventFilter(this); // a double click changes the member

    // sales | lines | sale commands, then group sales | their lines
    grid()->setColumns(SaleGrids::partySales());
    // Sales are keyed by O_ONO. The lines detail reads at most 100 lines of the current sale.
    setKeyField(u"O_ONO"_s);
    m_lines = addDetail(u"TV_Lines"_s, SaleGrids::lines(false), [](const QString &ono) { return SaleLogic::linesStatement(ono, 100); },
                        nullptr, u"O_ONO"_s, true);
    m_commands = std::make_unique<SaleCommands>(this, grid(), m_lines, u"출고나취소가 되어 삭제할 수 없습니다."_s);
    // The sale commands always start from the member currently shown.
    m_commands->setStart([this] { return m_member; }, {});
    addPanel(m_commands->buttons(), true);
    m_group = new DataGrid(u"TV_Group"_s, this);
    m_group->setObjectName(u"TV_Group"_s);
    m_group->setColumns(groupColumns());
    // The group grid has no query behind it; showGroup fills its rows.
    m_group->unboundModel();
    addPanel(m_group);
    m_groupLines = addDetail(
        u"TV_GroupLines"_s, SaleGrids::periodLines(),
        [this](const QString &leg) {
            const CriteriaValues v = criteria()->values();
            return SaleLogic::memberPeriodLines(leg, v.value(u"edt_SDate1"_s).toString(), v.value(u"edt_SDate2"_s).toString());
        },
        m_group, u"P_DNO"_s, true);
}

// Any group computation still pending for this screen is cancelled.
MemberInfo::~MemberInfo() { TotalsService::instance().cancel(m_groupJob); }

void MemberInfo::fixScope()
{
    ListScreen::fixScope();
    // The default range runs from MonthStartBack(3, today) to today, in yyyy/MM/dd form.
    criteria()->setValue(u"edt_SDate1"_s, Helpers::MonthStartBack(3, QDate::currentDate()).toString(u"yyyy/MM/dd"_s));
    criteria()->setValue(u"edt_SDate2"_s, QDate::currentDate().toString(u"yyyy/MM/dd"_s));
}

bool MemberInfo::eventFilter(QObject *o, QEvent *e)
{
    // A double click on the number field opens the member for editing and consumes the event.
    if (e->type() == QEvent::MouseButtonDblClick && o == m_fields.value(u"D_NO"_s)) {
        modifyMember();
        return true;
    }
    return ListScreen::eventFilter(o, e);
}

Statement MemberInfo::buildSearch()
{
    const CriteriaValues v = criteria()->values();
    // The search is always for the sales of m_member over the criteria dates.
    return SaleLogic::partySales(SaleLogic::Party::Member, m_member, v.value(u"edt_SDate1"_s).toString(), v.value(u"edt_SDate2"_s).toString());
}

void MemberInfo::find()
{
    QString key;
    // Look-up errors become messages through runGuarded. An empty key, whether not found or
    // failed, changes nothing.
    runGuarded(caption(), [&] {
        WaitCursor wait;
        key = Lookup::FindMember(criteria()->edit(u"edt_Search"_s)->text());
    });
    if (key.isEmpty())
        return;
    loadMember(key);
    grid()->view()->setFocus();
}

void MemberInfo::showMember(const Record &r)
{
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        it.value()->setText(it.key() == u"D_IDNO"_s ? Helpers::MaskResidentNo(text(r, it.key())) : text(r, it.key()));
    m_withdrawn->setVisible(text(r, u"D_DELETE"_s) == QLatin1String("Y"));
    // m_member is set last, from the record shown; a record with no number leaves it empty.
    m_member = text(r, u"D_NO"_s);
}

void MemberInfo::loadMember(const QString &no)
{
    criteria()->edit(u"edt_Search"_s)->clear();
    m_withdrawn->hide();
    Record r;
    bool ok = false;
    // If the load throws, ok stays false and the member shown before is kept.
    runGuarded(caption(), [&] {
        r = MemberInfoLogic::loadMember(Db::main(), no);
        ok = true;
    });
    if (!ok)
        return;
    // a party that is no member leaves nothing of the one shown before
    showMember(r);
    // search() comes after showMember because buildSearch reads m_member.
    search();
    // The recommended list is guarded on its own, so an error there does not stop the group totals
    // from loading.
    runGuarded(caption(), [&] {
        const Statement st = MemberInfoLogic::recommended(m_member);
        m_recommended->queryModel()->setQuery(Db::main(), st.sql, st.params);
        m_recommended->refreshFooter();
    });
    loadGroup();
}

void MemberInfo::loadGroup()
{
    // The earlier job is cancelled and the old rows and details are cleared before anything new
    // starts, so a stale result cannot mix in.
    TotalsService::instance().cancel(m_groupJob);
    auto *model = static_cast<QStandardItemModel *>(m_group->unboundModel());
    model->removeRows(0, model->rowCount());
    reloadDetailsOf(m_group);
    // With no member, only the empty footer is refreshed and no job is started.
    if (m_member.isEmpty()) {
        m_group->refreshFooter();
        return;
    }
    // A downline of thousands takes the server a moment: the rest of the
    // member shows meanwhile.
    const CriteriaValues v = criteria()->values();
    const QString from = v.value(u"edt_SDate1"_s).toString(), to = v.value(u"edt_SDate2"_s).toString();
    m_group->setRowsPending();
    m_groupJob = TotalsService::instance().run(
        Db::main().settings(),
        [workstation = AppContext().LocalIp, from, to, member = m_member](const Connection &c) {
            return QVariant::fromValue(Procedures::MAKE_GRPAMT(c, workstation, from, to, member));
        },
        this, [this](const QVariant &result, const QString &error) { showGroup(result.value<QList<QVariantMap>>(), error); });
}

void MemberInfo::showGroup(const QList<QVariantMap> &rows, const QString &error)
{
    runGuarded(caption(), [&] {
        // A job error is thrown inside runGuarded so it is shown as the screen's message.
        if (!error.isEmpty())
            throw DbError(error);
        for (const QVariantMap &r : rows) {
            QVariantList values;
            // Each row's values are taken in column order by field name; a key the row lacks gives
            // an empty value.
            for (const GridColumn &c : m_group->columns())
                values << r.value(c.field);
            m_group->addRow(values);
        }
    });
    m_group->refreshFooter();
    // The first leg is selected so that its lines detail loads.
    if (m_group->rowCount() > 0)
        m_group->setCurrentRow(0);
    reloadDetailsOf(m_group);
}

void MemberInfo::refresh()
{
    if (m_member.isEmpty())
        return;
    const int row = grid()->currentRow();
    // The current sale's key is remembered before reloading and selected again afterwards. A row
    // of -1 or a stale row gives no key.
    const QString sale = row >= 0 && row < grid()->rowCount() ? keyOfRow(row) : QString();
    loadMember(m_member);
    if (!sale.isEmpty())
        selectKey(sale);
}

void MemberInfo::newMember()
{
    // Creating a member needs the New right of the member screen FRMDIST01, not of this screen.
    if (!checkRightOf(u"FRMDIST01"_s, Right::New))
        return;
    MemberDialog d(this);
    d.setup(DialogMode::New, QString());
    d.exec();
    if (!d.saved())
        return;
    // After a save, the new member's number is placed in the search text and then looked up.
    criteria()->edit(u"edt_Search"_s)->setText(d.key());
    find();
}

void MemberInfo::modifyMember()
{
    // Editing needs a shown member and the Modify right of FRMDIST01. The member is reloaded only
    // when the dialog actually saved.
    if (m_member.isEmpty() || !checkRightOf(u"FRMDIST01"_s, Right::Modify))
        return;
    MemberDialog d(this);
    d.setup(DialogMode::Modify, m_member);
    d.exec();
    if (d.saved())
        loadMember(m_member);
}
