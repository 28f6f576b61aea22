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

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

QList<GridColumn> recommendedColumns()
{
    return {
        GridColumn::text(s("구분"), s("D_JICNAME"), 70),
        GridColumn::text(s("회원No"), s("D_NO"), 70),
        GridColumn::text(s("회원명"), s("D_NAME_H"), 80),
        GridColumn::text(s("센터명"), s("D_CENAME"), 80),
        GridColumn::text(s("전화번호"), s("D_TEL"), 100),
        GridColumn::text(s("핸드폰"), s("D_HP"), 110),
        GridColumn::text(s("추천No"), s("P_NO"), 70),
        GridColumn::text(s("추천인명"), s("P_NAME_H"), 80),
        GridColumn::date(s("등록일"), s("D_DATE")),
        GridColumn::text(s("주민번호"), s("D_IDNO"), 120),
        GridColumn::text(s("주소1"), s("D_ADDR1"), 200),
        GridColumn::text(s("주소2"), s("D_ADDR2"), 120),
        GridColumn::text(s("로그인ID"), s("D_UID"), 90),
        GridColumn::text(s("E-mail"), s("D_EMAIL"), 140),
        GridColumn::text(s("비고"), s("D_REM"), 140),
        GridColumn::text(s("직급코드"), s("D_JICCODE")).hidden(),
        GridColumn::text(s("탈퇴"), s("D_DELETE")).hidden(),
        GridColumn::text(s("조직"), s("D_ORG")).hidden(),
        GridColumn::text(s("센터코드"), s("D_CENTER")).hidden(),
        GridColumn::text(s("후원No"), s("S_NO")).hidden(),
        GridColumn::text(s("후원인명"), s("S_NAME_H")).hidden(),
        GridColumn::text(s("회원구분"), s("D_GUBUN")).hidden(),
    };
}

QList<GridColumn> groupColumns()
{
    return {
        GridColumn::text(s("구분"), s("D_JICNAME"), 70),
        GridColumn::text(s("회원No"), s("P_DNO"), 70).footerText(s("합계")),
        GridColumn::text(s("회원명"), s("D_NAME_H"), 80).footerCount(),
        GridColumn::number(s("판매액"), s("P_GRPSAMT"), 90).footerSum(),
        GridColumn::number(s("PV"), s("P_GRPSPV"), 70).footerSum(),
        GridColumn::text(s("센터명"), s("D_CENAME"), 80),
        GridColumn::number(s("본인매출"), s("P_SAMT")).hidden(),
        GridColumn::number(s("본인PV"), s("P_SPV")).hidden(),
        GridColumn::text(s("추천No"), s("P_SNO")).hidden(),
        GridColumn::text(s("구분"), s("D_GUBUN")).hidden(),
        GridColumn::text(s("직급"), s("D_JICCODE")).hidden(),
    };
}
} // namespace

MemberInfo::MemberInfo(QWidget *parent) : ListScreen(s("FRMDIST03"), s("회원정보"), {}, parent)
{
    using F = CriteriaField;
    setCriteria({F::text(s("edt_Search"), s("검색조건")), F::dateRange(s("edt_SDate1"), s("edt_SDate2"), s("정산일")).emptyIsToday()}, 3);
    addCommand("btn_Search", s("검색(F5)"), Qt::Key_F5, Right::Search, [this] { find(); });
    addCommand("btn_New", s("신규(F2)"), Qt::Key_F2, std::nullopt, [this] { newMember(); });
    addCommand("btn_Modify", s("수정(F4)"), Qt::Key_F4, std::nullopt, [this] { modifyMember(); });
    commands({Command::Excel, Command::Close});
    criteria()->setEnterAction(s("edt_Search"), [this] {
        if (checkRight(Right::Search))
            find();
    });

    // the member's particulars beside its recommended members
    m_panel = new QWidget(this);
    m_panel->setObjectName(s("P_Member"));
    auto *form = new QGridLayout;
    form->setContentsMargins(0, 0, 0, 0);
    const QList<QPair<const char *, const char *>> shown{
        {"D_NO", "회원No"},   {"D_NAME_H", "회원명"}, {"D_CENAME", "센터명"},   {"P_NO", "추천인No"},  {"P_NAME_H", "추천인명"},
        {"D_IDNO", "주민번호"}, {"D_TEL", "전화번호"}, {"D_HP", "핸드폰"}, {"D_DATE", "등록일"}, {"D_JICNAME", "회원구분"}};
    for (int i = 0; i < shown.size(); ++i) {
        auto *label = new QLabel(s(shown[i].second), m_panel);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *e = new TEditColor(m_panel);
        e->setObjectName(s("edt_") + s(shown[i].first));
        e->setReadOnly(true);
        m_fields.insert(s(shown[i].first), e);
        form->addWidget(label, i / 2, (i % 2) * 2);
        form->addWidget(e, i / 2, (i % 2) * 2 + 1);
    }
    m_withdrawn = Ui::named(new QLabel(s("탈퇴"), m_panel), "L_Delete");
    m_withdrawn->setStyleSheet(s("color:#C00000; font-weight:bold;"));
    m_withdrawn->hide();
    form->addWidget(m_withdrawn, 0, 4);
    QPushButton *findButton = Ui::button(m_panel, "btn_Find", s("찾기"));
    QPushButton *reload = Ui::button(m_panel, "btn_Reload", s("매출 읽기"));
    auto *hint = new QLabel(s("(회원No , 회원명 중 하나를 입력하세요)"), m_panel);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(findButton);
    buttons->addWidget(reload);
    buttons->addWidget(hint);
    buttons->addStretch();
    auto *left = new QVBoxLayout;
    left->addLayout(buttons);
    left->addLayout(form);
    left->addStretch();
    m_recommended = new DataGrid(s("TV_Recommended"), m_panel);
    m_recommended->setObjectName(s("TV_Recommended"));
    m_recommended->setColumns(recommendedColumns());
    m_recommended->setQueryModel(new LazyQueryModel(m_recommended));
    auto *top = new QHBoxLayout(m_panel);
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(left, 2);
    top->addWidget(m_recommended, 3);
    m_panel->setMaximumHeight(200);
    addAboveList(m_panel);
    watch(m_recommended);
    connect(findButton, &QPushButton::clicked, this, [this] {
        criteria()->edit(s("edt_Search"))->clear();
        if (checkRight(Right::Search))
            find();
    });
    connect(reload, &QPushButton::clicked, this, [this] {
        if (!m_fields.value(s("D_NO"))->text().isEmpty())
            loadMember(m_fields.value(s("D_NO"))->text());
    });
    TEditColor *number = m_fields.value(s("D_NO"));
    FieldNav::NextPos(number, [this] {
        criteria()->edit(s("edt_Search"))->clear();
        if (checkRight(Right::Search))
            find();
    });
    number->installEventFilter(this); // a double click changes the member

    // sales | lines | sale commands, then group sales | their lines
    grid()->setColumns(SaleGrids::partySales());
    setKeyField(s("O_ONO"));
    m_lines = addDetail(s("TV_Lines"), SaleGrids::lines(false), [](const QString &ono) { return SaleLogic::linesStatement(ono, 100); },
                        nullptr, s("O_ONO"), true);
    m_commands = std::make_unique<SaleCommands>(this, grid(), m_lines, s("출고나취소가 되어 삭제할 수 없습니다."));
    m_commands->setStart([this] { return m_member; }, {});
    addPanel(m_commands->buttons(), true);
    m_group = new DataGrid(s("TV_Group"), this);
    m_group->setObjectName(s("TV_Group"));
    m_group->setColumns(groupColumns());
    m_group->unboundModel();
    addPanel(m_group);
    m_groupLines = addDetail(
        s("TV_GroupLines"), SaleGrids::periodLines(),
        [this](const QString &leg) {
            const CriteriaValues v = criteria()->values();
            return SaleLogic::memberPeriodLines(leg, v.value(s("edt_SDate1")).toString(), v.value(s("edt_SDate2")).toString());
        },
        m_group, s("P_DNO"), true);
}

MemberInfo::~MemberInfo() = default;

void MemberInfo::fixScope()
{
    ListScreen::fixScope();
    criteria()->setValue(s("edt_SDate1"), Helpers::MonthStartBack(3, QDate::currentDate()).toString(s("yyyy/MM/dd")));
    criteria()->setValue(s("edt_SDate2"), QDate::currentDate().toString(s("yyyy/MM/dd")));
}

bool MemberInfo::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick && o == m_fields.value(s("D_NO"))) {
        modifyMember();
        return true;
    }
    return ListScreen::eventFilter(o, e);
}

Statement MemberInfo::buildSearch()
{
    const CriteriaValues v = criteria()->values();
    return SaleLogic::partySales(SaleLogic::Party::Member, m_member, v.value(s("edt_SDate1")).toString(), v.value(s("edt_SDate2")).toString());
}

void MemberInfo::find()
{
    QString key;
    runGuarded(caption(), [&] {
        WaitCursor wait;
        key = Lookup::FindMember(criteria()->edit(s("edt_Search"))->text());
    });
    if (key.isEmpty())
        return;
    loadMember(key);
    grid()->view()->setFocus();
}

void MemberInfo::showMember(const Record &r)
{
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        it.value()->setText(text(r, it.key()));
    m_withdrawn->setVisible(text(r, s("D_DELETE")) == QLatin1String("Y"));
    m_member = text(r, s("D_NO"));
}

void MemberInfo::loadMember(const QString &no)
{
    criteria()->edit(s("edt_Search"))->clear();
    m_withdrawn->hide();
    Record r;
    bool ok = false;
    runGuarded(caption(), [&] {
        r = MemberInfoLogic::loadMember(Db::main(), no);
        ok = true;
    });
    if (!ok)
        return;
    // a party that is no member leaves nothing of the one shown before
    showMember(r);
    search();
    runGuarded(caption(), [&] {
        const Statement st = MemberInfoLogic::recommended(m_member);
        m_recommended->queryModel()->setQuery(Db::main(), st.sql, st.params);
        m_recommended->refreshFooter();
    });
    loadGroup();
}

void MemberInfo::loadGroup()
{
    auto *model = static_cast<QStandardItemModel *>(m_group->unboundModel());
    model->removeRows(0, model->rowCount());
    runGuarded(caption(), [&] {
        const CriteriaValues v = criteria()->values();
        const QList<QVariantMap> rows = Procedures::MAKE_GRPAMT(Db::main(), AppContext().LocalIp, v.value(s("edt_SDate1")).toString(),
                                                                 v.value(s("edt_SDate2")).toString(), m_member);
        for (const QVariantMap &r : rows) {
            QVariantList values;
            for (const GridColumn &c : m_group->columns())
                values << r.value(c.field);
            m_group->addRow(values);
        }
    });
    m_group->refreshFooter();
    if (m_group->rowCount() > 0)
        m_group->setCurrentRow(0);
    reloadDetailsOf(m_group);
}

void MemberInfo::refresh()
{
    if (m_member.isEmpty())
        return;
    const int row = grid()->currentRow();
    const QString sale = row >= 0 && row < grid()->rowCount() ? keyOfRow(row) : QString();
    loadMember(m_member);
    if (!sale.isEmpty())
        selectKey(sale);
}

void MemberInfo::newMember()
{
    if (!checkRightOf(s("FRMDIST01"), Right::New))
        return;
    MemberDialog d(this);
    d.setup(DialogMode::New, QString());
    d.exec();
    if (!d.saved())
        return;
    criteria()->edit(s("edt_Search"))->setText(d.key());
    find();
}

void MemberInfo::modifyMember()
{
    if (m_member.isEmpty() || !checkRightOf(s("FRMDIST01"), Right::Modify))
        return;
    MemberDialog d(this);
    d.setup(DialogMode::Modify, m_member);
    d.exec();
    if (d.saved())
        loadMember(m_member);
}
