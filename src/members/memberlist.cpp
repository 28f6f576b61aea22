#include "memberlist.h"

#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "kit/exporter.h"
#include "kit/fieldnav.h"
#include "core/helpers.h"
#include "kit/msgbox.h"
#include "core/querymodel.h"
#include "core/services.h"
#include "memberdialog.h"
#include "memberlogic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

MemberList::MemberList(QWidget *parent) : ListScreen(QStringLiteral("FRMDIST01"), QStringLiteral("회원(HM)등록"), parent)
{
    auto *title = new TLabelEffect(this);
    title->setObjectName(QStringLiteral("L_Title"));
    setTitleLabel(title);
    auto edit = [this](const char *name) { return Ui::named(new TEditColor(this), name); };
    auto combo = [this](const char *name) { return Ui::named(new TComboBoxQel(this), name); };
    auto button = [this](const char *name, const char *text, int key) {
        QPushButton *b = Ui::button(this, name, QString::fromUtf8(text));
        if (key)
            bindKey(key, b);
        return b;
    };
    edt_Name = edit("edt_Name");
    cb_Sort = combo("cb_Sort");
    edt_Code = edit("edt_Code");
    edt_Date1 = edit("edt_Date1");
    edt_Date2 = edit("edt_Date2");
    edt_PName = edit("edt_PName");
    cb_Center = combo("cb_Center");
    cb_Jic = combo("cb_Jic");
    edt_Uid = edit("edt_Uid");
    edt_IdNo = edit("edt_IdNo");
    edt_PNo = edit("edt_PNo");
    edt_Hp = edit("edt_Hp");
    btn_Search = button("btn_Search", "검색(F5)", Qt::Key_F5);
    btn_New = button("btn_New", "신규(F2)", Qt::Key_F2);
    btn_View = button("btn_View", "보기(F3)", Qt::Key_F3);
    btn_Modify = button("btn_Modify", "수정(F4)", Qt::Key_F4);
    btn_Delete = button("btn_Delete", "삭제(F6)", Qt::Key_F6);
    btn_Excel = button("btn_Excel", "엑셀(F8)", Qt::Key_F8);
    btn_Print = button("btn_Print", "출력(F9)", 0);
    btn_Print->hide();
    btn_Close = button("btn_Close", "닫기(ESC)", 0);
    setCloseButton(btn_Close);
    setCenterCombo(cb_Center);
    setFirstInput(edt_Name);

    auto *criteria = new QGridLayout;
    criteria->setHorizontalSpacing(6);
    auto put = [&](int r, int c, const QString &label, QWidget *w) {
        auto *l = new QLabel(label, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        criteria->addWidget(l, r, c * 2);
        criteria->addWidget(w, r, c * 2 + 1);
    };
    auto *dates = new QWidget(this);
    auto *dl = new QHBoxLayout(dates);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(edt_Date1);
    dl->addWidget(new QLabel(QStringLiteral("~"), dates));
    dl->addWidget(edt_Date2);
    put(0, 0, QStringLiteral("회원명"), edt_Name);
    put(0, 1, QStringLiteral("정렬방법"), cb_Sort);
    put(0, 2, QStringLiteral("회원No"), edt_Code);
    put(0, 3, QStringLiteral("등록일자"), dates);
    put(1, 0, QStringLiteral("추천인명"), edt_PName);
    put(1, 1, QStringLiteral("센 터 명"), cb_Center);
    put(1, 2, QStringLiteral("회원구분"), cb_Jic);
    put(1, 3, QStringLiteral("로그인ID"), edt_Uid);
    put(2, 0, QStringLiteral("회원주민번호"), edt_IdNo);
    put(2, 1, QStringLiteral("추천No"), edt_PNo);
    put(2, 2, QStringLiteral("핸드폰"), edt_Hp);

    auto *top = new QHBoxLayout;
    top->addWidget(title, 1);
    for (QPushButton *b : {btn_Search, btn_New, btn_View, btn_Modify, btn_Delete, btn_Excel, btn_Print, btn_Close})
        top->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(criteria);
    lay->addWidget(grid(), 1);

    grid()->setColumns({
        GridColumn::text(QStringLiteral("직급코드"), QStringLiteral("D_JICCODE")).hidden(),
        GridColumn::text(QStringLiteral("구분"), QStringLiteral("D_JICNAME"), 70),
        GridColumn::text(QStringLiteral("탈퇴"), QStringLiteral("D_DELETE"), 40).centered(),
        GridColumn::text(QStringLiteral("조직"), QStringLiteral("D_ORG")).hidden(),
        GridColumn::text(QStringLiteral("회원No"), QStringLiteral("D_NO"), 70).footerText(QStringLiteral("합계")),
        GridColumn::text(QStringLiteral("회원명"), QStringLiteral("D_NAME_H"), 90).footerCount(),
        GridColumn::text(QStringLiteral("전화번호"), QStringLiteral("D_TEL"), 100),
        GridColumn::text(QStringLiteral("핸드폰"), QStringLiteral("D_HP"), 110),
        GridColumn::text(QStringLiteral("후원No"), QStringLiteral("S_NO")).hidden(),
        GridColumn::text(QStringLiteral("후원인명"), QStringLiteral("S_NAME_H")).hidden(),
        GridColumn::text(QStringLiteral("추천No"), QStringLiteral("P_NO"), 70),
        GridColumn::text(QStringLiteral("추천인명"), QStringLiteral("P_NAME_H"), 90),
        GridColumn::text(QStringLiteral("센터코드"), QStringLiteral("D_CENTER")).hidden(),
        GridColumn::text(QStringLiteral("센터명"), QStringLiteral("D_CENAME"), 90),
        GridColumn::date(QStringLiteral("등록일"), QStringLiteral("D_DATE")),
        GridColumn::text(QStringLiteral("주민번호"), QStringLiteral("D_IDNO"), 120),
        GridColumn::text(QStringLiteral("주소1"), QStringLiteral("D_ADDR1"), 200),
        GridColumn::text(QStringLiteral("주소2"), QStringLiteral("D_ADDR2"), 120),
        GridColumn::text(QStringLiteral("권한"), QStringLiteral("D_USEYN"), 40).centered(),
        GridColumn::text(QStringLiteral("로그인ID"), QStringLiteral("D_UID"), 90),
        GridColumn::text(QStringLiteral("E-mail"), QStringLiteral("D_EMAIL"), 140),
        GridColumn::text(QStringLiteral("비고"), QStringLiteral("D_REM"), 140),
        GridColumn::text(QStringLiteral("회원구분"), QStringLiteral("D_GUBUN")).hidden(),
    });

    connect(btn_Search, &QPushButton::clicked, this, &ListScreen::search);
    connect(btn_New, &QPushButton::clicked, this, &MemberList::newMember);
    connect(btn_View, &QPushButton::clicked, this, &MemberList::viewMember);
    connect(btn_Modify, &QPushButton::clicked, this, &MemberList::modifyMember);
    connect(btn_Delete, &QPushButton::clicked, this, &MemberList::deleteMember);
    connect(btn_Excel, &QPushButton::clicked, this, &MemberList::exportList);
    connect(btn_Print, &QPushButton::clicked, this, [this] { checkRight(Right::Print); });
    connect(grid(), &DataGrid::activated, this, [this] { modifyMember(); });

    const QString c = caption();
    FieldNav::DateNoExit(edt_Date1, c);
    FieldNav::DateNoExit(edt_Date2, c);
    for (TEditColor *e : {edt_Name, edt_Code}) {
        FieldNav::NextPos(e);
        FieldNav::NextReturn(e, [this, e] {
            if (!e->text().isEmpty())
                search();
            else
                e->nextInFocusChain()->setFocus();
        });
    }
    FieldNav::NextReturn(cb_Sort, [this] { btn_Search->setFocus(); });
    for (TEditColor *e : {edt_Date1, edt_Date2, edt_PName, edt_Uid, edt_IdNo, edt_PNo, edt_Hp}) {
        FieldNav::NextPos(e);
        FieldNav::NextReturn(e);
    }
}

void MemberList::fillCombos()
{
    cb_Sort->setItems({QStringLiteral("회원명"), QStringLiteral("회원No")}, {QStringLiteral("1"), QStringLiteral("2")});
    QStringList items, keys;
    Services::LoadCenters(QStringLiteral("전체"), items, keys);
    cb_Center->setItems(items, keys);
    items = {QStringLiteral("전체")};
    keys = {QString()};
    QSqlQuery q = Db::main().exec(QStringLiteral("SELECT NO, JICNAME FROM JIC ORDER BY 1"));
    while (q.next()) {
        keys << q.value(0).toString();
        items << q.value(1).toString();
    }
    cb_Jic->setItems(items, keys);
}

SearchStatement MemberList::buildSearch()
{
    SearchStatement s;
    s.sql = QStringLiteral("SELECT A.* FROM DISTRIBU A WHERE D_GUBUN > '0' AND D_NO <> '10000'");
    const QString like = Db::main().dialect().likeOp();
    auto add = [&](const QString &cond, const QString &param, const QVariant &value) {
        s.sql += QStringLiteral(" AND ") + cond;
        s.params.insert(param, value);
    };
    auto contains = [](const QString &t) { return QStringLiteral("%") + Dialect::likeLiteral(t) + QStringLiteral("%"); };
    const QString esc = Dialect::likeEscapeClause();
    if (!edt_Date1->text().isEmpty())
        add(QStringLiteral("A.D_DATE >= :DATE1"), QStringLiteral(":DATE1"), Helpers::StripDateSeparators(edt_Date1->text()));
    if (!edt_Date2->text().isEmpty())
        add(QStringLiteral("A.D_DATE <= :DATE2"), QStringLiteral(":DATE2"), Helpers::StripDateSeparators(edt_Date2->text()));
    if (!edt_Name->text().isEmpty())
        add(QStringLiteral("A.D_NAME_H %1 :NAME%2").arg(like, esc), QStringLiteral(":NAME"), contains(edt_Name->text()));
    if (!edt_Code->text().isEmpty())
        add(QStringLiteral("A.D_NO = :NO"), QStringLiteral(":NO"), edt_Code->text());
    if (!edt_Uid->text().isEmpty())
        add(QStringLiteral("A.D_UID %1 :UID%2").arg(like, esc), QStringLiteral(":UID"), contains(edt_Uid->text()));
    if (!edt_PName->text().isEmpty())
        add(QStringLiteral("A.P_NAME_H %1 :PNAME%2").arg(like, esc), QStringLiteral(":PNAME"), contains(edt_PName->text()));
    if (!edt_PNo->text().isEmpty())
        add(QStringLiteral("A.P_NO = :PNO"), QStringLiteral(":PNO"), edt_PNo->text());
    if (!edt_Hp->text().isEmpty())
        add(QStringLiteral("A.D_HP %1 :HP%2").arg(like, esc), QStringLiteral(":HP"), contains(edt_Hp->text()));
    if (!edt_IdNo->text().isEmpty())
        add(QStringLiteral("A.D_IDNO %1 :IDNO%2").arg(like, esc), QStringLiteral(":IDNO"),
            Dialect::likeLiteral(edt_IdNo->text()) + QStringLiteral("%"));
    // The center edition always stays in the user's own center.
    const QString center = AppContext().centerFixed() ? AppContext().UserCenter : cb_Center->GetItemKey();
    if (!center.isEmpty())
        add(QStringLiteral("A.D_CENTER = :CENTER"), QStringLiteral(":CENTER"), center);
    if (!cb_Jic->GetItemKey().isEmpty())
        add(QStringLiteral("A.D_JICCODE = :JIC"), QStringLiteral(":JIC"), cb_Jic->GetItemKey());
    s.sql += cb_Sort->GetItemKey() == QLatin1String("2") ? QStringLiteral(" ORDER BY A.D_NO") : QStringLiteral(" ORDER BY A.D_NAME_H");
    return s;
}

void MemberList::newMember()
{
    if (!checkRight(Right::New))
        return;
    openEditor(new MemberDialog(this), 0, QString());
}

void MemberList::modifyMember()
{
    if (!checkRight(Right::Modify))
        return;
    const int row = grid()->currentRow();
    if (!searched() || row < 0 || keyOfRow(row).isEmpty())
        return;
    if (grid()->value(row, QStringLiteral("D_DELETE")).toString() == QLatin1String("Y")) {
        MsgBox::info(QStringLiteral("탈퇴회원은 수정할 수 없습니다."), caption());
        return;
    }
    const QString key = keyOfRow(row);
    auto *d = new MemberDialog(this);
    d->setup(1, key, this);
    d->exec();
    const bool saved = d->saved();
    delete d;
    if (saved) {
        search();
        // back to the member that was current, wherever its new name sorts
        for (int r = 0;; ++r) {
            while (r >= grid()->rowCount() && model()->canFetchMore())
                model()->fetchMore();
            if (r >= grid()->rowCount())
                break;
            if (keyOfRow(r) == key) {
                grid()->setCurrentRow(r);
                break;
            }
        }
    }
}

void MemberList::viewMember()
{
    if (!checkRight(Right::Search))
        return;
    const int row = grid()->currentRow();
    if (!searched() || row < 0 || keyOfRow(row).isEmpty())
        return;
    auto *d = new MemberDialog(this);
    d->setup(2, keyOfRow(row), this);
    d->exec();
    delete d;
}

void MemberList::deleteMember()
{
    if (!checkRight(Right::Delete))
        return;
    const int row = grid()->currentRow();
    if (!searched() || row < 0) {
        MsgBox::info(QStringLiteral("삭제할 자료가 존재하지 않습니다."), caption());
        return;
    }
    if (grid()->value(row, QStringLiteral("D_DELETE")).toString() == QLatin1String("Y")) {
        MsgBox::info(QStringLiteral("탈퇴회원은 삭제할 수 없습니다."), caption());
        return;
    }
    const QString no = keyOfRow(row);
    QString refusal;
    runGuarded(caption(), [&] { refusal = MemberLogic::deleteRefusal(Db::main(), no); });
    if (!refusal.isEmpty()) {
        MsgBox::info(refusal, caption());
        return;
    }
    deleteWithConfirm(grid()->value(row, QStringLiteral("D_NAME_H")).toString(), [no](Connection &c) {
        c.exec(QStringLiteral("DELETE FROM DISTRIBU WHERE D_NO = :CODE"), {{QStringLiteral(":CODE"), no}});
    });
}

void MemberList::exportList()
{
    Exporter::runExportButton(this, grid(), btn_Excel);
}
