// The seven look-up dialogs.
#include "core/appcontext.h"
#include "kit/controls.h"
#include "kit/datagrid.h"
#include "core/services.h"
#include "kit/finddialog.h"

#include <QApplication>
#include <QSqlQuery>

namespace {

// Joins conditions: "WHERE " for the first, "AND " for the others.
struct Where
{
    QString sql;
    Params params;
    void add(const QString &condition)
    {
        sql += (sql.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + condition;
    }
    void add(const QString &condition, const QString &param, const QVariant &value)
    {
        add(condition);
        params.insert(param, value);
    }
};

void fillCenters(TComboBoxQel *combo)
{
    QStringList items, keys;
    Services::LoadCenters(QStringLiteral("전체"), items, keys);
    combo->setItems(items, keys);
}

// Center criterion fixed to the user's center at the center edition.
void fixCenter(TComboBoxQel *combo)
{
    if (AppContext().centerFixed()) {
        combo->SetItemKey(AppContext().UserCenter);
        combo->setEnabled(false);
    }
}

class FindMember : public FindDialog
{
public:
    explicit FindMember(QWidget *parent) : FindDialog(QStringLiteral("FIND_DT"), QStringLiteral("회원찾기"), parent)
    {
        name = addText(QStringLiteral("회원명"), QStringLiteral("edt_Name"));
        no = addText(QStringLiteral("회원No"), QStringLiteral("edt_Code"));
        center = addCombo(QStringLiteral("센 터 명"), QStringLiteral("cb_Center"));
        position = addCombo(QStringLiteral("회원구분"), QStringLiteral("cb_Jic"));
        position->hide();
        setColumns({GridColumn::text(QStringLiteral("회원No"), QStringLiteral("D_NO"), 70),
                    GridColumn::text(QStringLiteral("회원명"), QStringLiteral("D_NAME_H"), 90).footerCount(),
                    GridColumn::text(QStringLiteral("센터명"), QStringLiteral("D_CENAME"), 90),
                    GridColumn::text(QStringLiteral("추천No"), QStringLiteral("P_NO"), 70),
                    GridColumn::text(QStringLiteral("추천인명"), QStringLiteral("P_NAME_H"), 90),
                    GridColumn::text(QStringLiteral("로그인ID"), QStringLiteral("D_UID"), 80),
                    GridColumn::text(QStringLiteral("주소"), QStringLiteral("D_ADDR1"), 200),
                    GridColumn::text(QStringLiteral("직급"), QStringLiteral("D_JICNAME")).hidden()});
    }
    TEditColor *name, *no;
    TComboBoxQel *center, *position;

protected:
    Lookup::Kind kind() const override { return Lookup::Kind::Member; }
    QString keyField() const override { return QStringLiteral("D_NO"); }
    QString nameField() const override { return QStringLiteral("D_NAME_H"); }
    void fillCombos() override
    {
        fillCenters(center);
        QStringList items{QStringLiteral("전체")}, keys{QString()};
        QSqlQuery q = Db::main().exec(QStringLiteral("SELECT NO, JICNAME FROM JIC ORDER BY 1"));
        while (q.next()) {
            keys << q.value(0).toString();
            items << q.value(1).toString();
        }
        position->setItems(items, keys);
    }
    bool applyRequest() override
    {
        fixCenter(center);
        if (AppContext().LoginMode >= QLatin1String("2")) {
            no->setText(AppContext().UserNo);
            no->setEnabled(false);
        }
        name->setText(m_request.text);
        return !m_request.text.isEmpty();
    }
    SearchStatement buildSearch() override
    {
        Where w;
        w.add(QStringLiteral("A.D_GUBUN > '0'"));
        if (!name->text().isEmpty())
            w.add(likeCondition(QStringLiteral("A.D_NAME_H"), QStringLiteral(":NAME")), QStringLiteral(":NAME"), contains(name->text()));
        if (!no->text().isEmpty())
            w.add(QStringLiteral("A.D_NO = :NO"), QStringLiteral(":NO"), no->text());
        if (!center->GetItemKey().isEmpty())
            w.add(QStringLiteral("A.D_CENTER = :CENTER"), QStringLiteral(":CENTER"), center->GetItemKey());
        if (!position->GetItemKey().isEmpty())
            w.add(QStringLiteral("A.D_JICCODE = :JIC"), QStringLiteral(":JIC"), position->GetItemKey());
        return {QStringLiteral("SELECT A.* FROM DISTRIBU A") + w.sql + QStringLiteral(" ORDER BY A.D_NAME_H"), w.params};
    }
};

class FindAccount : public FindDialog
{
public:
    explicit FindAccount(QWidget *parent) : FindDialog(QStringLiteral("FIND_ACCOUNT"), QStringLiteral("고객찾기"), parent)
    {
        name = addText(QStringLiteral("고객명"), QStringLiteral("edt_Name"));
        no = addText(QStringLiteral("고객No"), QStringLiteral("edt_Code"));
        center = addCombo(QStringLiteral("센 터 명"), QStringLiteral("cb_Center"));
        gubun = addCombo(QStringLiteral("고객구분"), QStringLiteral("cb_Gubun"));
        setColumns({GridColumn::text(QStringLiteral("구분"), QStringLiteral("D_GUBUNNM"), 70),
                    GridColumn::text(QStringLiteral("고객No"), QStringLiteral("D_NO"), 70),
                    GridColumn::text(QStringLiteral("고객명"), QStringLiteral("D_NAME_H"), 90).footerCount(),
                    GridColumn::text(QStringLiteral("센터명"), QStringLiteral("D_CENAME"), 90),
                    GridColumn::text(QStringLiteral("전화"), QStringLiteral("D_TEL"), 90),
                    GridColumn::text(QStringLiteral("핸드폰"), QStringLiteral("D_HP"), 100),
                    GridColumn::text(QStringLiteral("담당회원No"), QStringLiteral("P_NO"), 80),
                    GridColumn::text(QStringLiteral("담당회원명"), QStringLiteral("P_NAME_H"), 90),
                    GridColumn::text(QStringLiteral("주소"), QStringLiteral("D_ADDR1"), 200)});
    }
    TEditColor *name, *no;
    TComboBoxQel *center, *gubun;

protected:
    Lookup::Kind kind() const override { return Lookup::Kind::Customer; }
    QString keyField() const override { return QStringLiteral("D_NO"); }
    QString nameField() const override { return QStringLiteral("D_NAME_H"); }
    void fillCombos() override
    {
        fillCenters(center);
        QStringList items, keys;
        Services::LoadCodeGroup(QStringLiteral("전체"), QStringLiteral("32"), items, keys);
        gubun->setItems(items, keys);
    }
    bool applyRequest() override
    {
        fixCenter(center);
        if (!m_request.center.isEmpty())
            center->SetItemKey(m_request.center);
        name->setText(m_request.text);
        return !m_request.text.isEmpty();
    }
    SearchStatement buildSearch() override
    {
        Where w;
        QString member = m_request.member;
        if (AppContext().LoginMode >= QLatin1String("2"))
            member = AppContext().UserNo;
        if (!member.isEmpty())
            w.add(QStringLiteral("A.P_NO = :PNO"), QStringLiteral(":PNO"), member);
        if (!name->text().isEmpty())
            w.add(likeCondition(QStringLiteral("A.D_NAME_H"), QStringLiteral(":NAME")), QStringLiteral(":NAME"), contains(name->text()));
        if (!no->text().isEmpty())
            w.add(QStringLiteral("A.D_NO = :NO"), QStringLiteral(":NO"), no->text());
        if (!center->GetItemKey().isEmpty())
            w.add(QStringLiteral("A.D_CENTER = :CENTER"), QStringLiteral(":CENTER"), center->GetItemKey());
        if (!gubun->GetItemKey().isEmpty())
            w.add(QStringLiteral("A.D_GUBUN = :GUBUN"), QStringLiteral(":GUBUN"), gubun->GetItemKey());
        return {QStringLiteral("SELECT A.*, B.C_NAME U_CENTERNM, C.Q_KNAME D_GUBUNNM FROM ACCOUNT A "
                               "LEFT JOIN CENTER B ON (A.D_CENTER = B.C_CODE) "
                               "LEFT JOIN TETCCOD C ON (C.Q_GCODE = '32' AND A.D_GUBUN = C.Q_CODE)")
                    + w.sql + QStringLiteral(" ORDER BY A.D_NAME_H"),
                w.params};
    }
};

class FindCenter : public FindDialog
{
public:
    explicit FindCenter(QWidget *parent) : FindDialog(QStringLiteral("FIND_CENTER"), QStringLiteral("센터찾기"), parent)
    {
        name = addText(QStringLiteral("센터명"), QStringLiteral("edt_Name"));
        head = addText(QStringLiteral("센터장명"), QStringLiteral("edt_Own"));
        setColumns({GridColumn::text(QStringLiteral("창고"), QStringLiteral("C_JYNNM"), 40).centered(),
                    GridColumn::text(QStringLiteral("센터No"), QStringLiteral("C_CODE"), 60),
                    GridColumn::text(QStringLiteral("센터명"), QStringLiteral("C_NAME"), 100).footerCount(),
                    GridColumn::text(QStringLiteral("대표자"), QStringLiteral("C_OWN"), 80),
                    GridColumn::text(QStringLiteral("전화"), QStringLiteral("C_TEL"), 100),
                    GridColumn::text(QStringLiteral("팩스"), QStringLiteral("C_FAX"), 100),
                    [] { GridColumn c = GridColumn::date(QStringLiteral("시작일"), QStringLiteral("C_ODATE")); c.format = QStringLiteral("9999-99-99"); return c; }(),
                    [] { GridColumn c = GridColumn::date(QStringLiteral("폐업일"), QStringLiteral("C_CDATE")); c.format = QStringLiteral("9999-99-99"); return c; }(),
                    GridColumn::text(QStringLiteral("회원No"), QStringLiteral("C_PNO"), 70),
                    GridColumn::text(QStringLiteral("회원명"), QStringLiteral("C_PNAME"), 80)});
    }
    TEditColor *name, *head;

protected:
    Lookup::Kind kind() const override { return Lookup::Kind::Center; }
    QString keyField() const override { return QStringLiteral("C_CODE"); }
    QString nameField() const override { return QStringLiteral("C_NAME"); }
    QWidget *focusWhenEmpty() const override { return head; }
    bool applyRequest() override
    {
        head->setText(m_request.text);
        return true;
    }
    SearchStatement buildSearch() override
    {
        Where w;
        if (!name->text().isEmpty())
            w.add(likeCondition(QStringLiteral("A.C_NAME"), QStringLiteral(":NAME")), QStringLiteral(":NAME"), contains(name->text()));
        if (!head->text().isEmpty())
            w.add(likeCondition(QStringLiteral("A.C_OWN"), QStringLiteral(":OWN")), QStringLiteral(":OWN"), contains(head->text()));
        return {QStringLiteral("SELECT A.*, CASE WHEN C_JYN = 'Y' THEN 'Y' WHEN C_JYN = 'N' THEN '' ELSE C_JYN END C_JYNNM FROM CENTER A")
                    + w.sql + QStringLiteral(" ORDER BY A.C_CODE"),
                w.params};
    }
};

class FindProduct : public FindDialog
{
public:
    explicit FindProduct(QWidget *parent) : FindDialog(QStringLiteral("FIND_PRODUCT"), QStringLiteral("상품찾기"), parent)
    {
        name = addText(QStringLiteral("상품명"), QStringLiteral("edt_Name"));
        code = addText(QStringLiteral("상품No"), QStringLiteral("edt_Code"));
        status = addCombo(QStringLiteral("판매유무"), QStringLiteral("cb_Status"));
        setColumns({GridColumn::text(QStringLiteral("판매"), QStringLiteral("G_STATUSNM"), 40).centered(),
                    GridColumn::text(QStringLiteral("상품No"), QStringLiteral("G_PCODE"), 60),
                    GridColumn::text(QStringLiteral("상품명"), QStringLiteral("G_NAME"), 180).footerCount(),
                    GridColumn::number(QStringLiteral("소비자가"), QStringLiteral("G_PRICE1")),
                    GridColumn::number(QStringLiteral("매입가"), QStringLiteral("G_PRICE2")).hidden(),
                    GridColumn::number(QStringLiteral("공급가"), QStringLiteral("G_PRICE3")).hidden(),
                    GridColumn::number(QStringLiteral("초기공급가"), QStringLiteral("G_PRICE4")).hidden(),
                    GridColumn::text(QStringLiteral("종류1"), QStringLiteral("G_TYPE1NM"), 60),
                    GridColumn::text(QStringLiteral("종류2"), QStringLiteral("G_TYPE2NM"), 60),
                    GridColumn::text(QStringLiteral("분류"), QStringLiteral("G_CATENM"), 80)});
    }
    TEditColor *name, *code;
    TComboBoxQel *status;

protected:
    Lookup::Kind kind() const override { return Lookup::Kind::Product; }
    QString keyField() const override { return QStringLiteral("G_PCODE"); }
    QString nameField() const override { return QStringLiteral("G_NAME"); }
    void fillCombos() override
    {
        status->setItems({QStringLiteral("0.전체"), QStringLiteral("1.판매"), QStringLiteral("2.미판매")},
                         {QString(), QStringLiteral("Y"), QStringLiteral("N")});
        status->setProperty("tag", 10000); // keeps "1.판매" through the clearing
        status->setCurrentIndex(1);
    }
    bool applyRequest() override
    {
        name->setText(m_request.text);
        return true;
    }
    SearchStatement buildSearch() override
    {
        Where w;
        if (m_request.purpose == QStringLiteral("주문") && AppContext().LoginMode == QLatin1String("1"))
            w.add(QStringLiteral("A.G_VIEW = 'Y'"));
        const QString setyn = m_request.flags.mid(0, 1).trimmed(), acc = m_request.flags.mid(1, 1).trimmed();
        if (!setyn.isEmpty())
            w.add(QStringLiteral("A.G_SETYN = :SETYN"), QStringLiteral(":SETYN"), setyn);
        if (!acc.isEmpty())
            w.add(QStringLiteral("A.G_ACCCHECK = :ACC"), QStringLiteral(":ACC"), acc);
        if (!name->text().isEmpty())
            w.add(likeCondition(QStringLiteral("A.G_NAME"), QStringLiteral(":NAME")), QStringLiteral(":NAME"), contains(name->text()));
        if (!code->text().isEmpty())
            w.add(likeCondition(QStringLiteral("A.G_PCODE"), QStringLiteral(":CODE")), QStringLiteral(":CODE"),
                  Dialect::likeLiteral(code->text()) + QStringLiteral("%"));
        if (!status->GetItemKey().isEmpty())
            w.add(QStringLiteral("A.G_STATUS = :STATUS"), QStringLiteral(":STATUS"), status->GetItemKey());
        return {QStringLiteral("SELECT G_PCODE, G_NAME, G_PRICE1, G_PRICE2, G_PRICE3, G_PRICE4, "
                               "CASE G_STATUS WHEN 'Y' THEN '판매' WHEN 'N' THEN '' ELSE G_STATUS END G_STATUSNM, "
                               "B.Q_KNAME G_TYPE1NM, C.Q_KNAME G_TYPE2NM, D.PC_NAME G_CATENM FROM SSMOT A "
                               "LEFT JOIN SSMOT_STNM B ON (A.G_TYPE1 = B.Q_CODE AND B.Q_GCODE = '99') "
                               "LEFT JOIN SSMOT_STNM C ON (A.G_TYPE2 = C.Q_CODE AND C.Q_GCODE = '99') "
                               "LEFT JOIN SSMOT_CATE D ON (A.G_CATE = D.PC_CODE)")
                    + w.sql + QStringLiteral(" ORDER BY A.G_NAME"),
                w.params};
    }
};

class FindStyle : public FindDialog
{
public:
    explicit FindStyle(QWidget *parent) : FindDialog(QStringLiteral("FIND_STYLE"), QStringLiteral("종류찾기"), parent)
    {
        name = addText(QStringLiteral("종류명"), QStringLiteral("edt_Name"));
        setColumns({GridColumn::text(QStringLiteral("코드"), QStringLiteral("PS_CODE"), 60),
                    GridColumn::text(QStringLiteral("종류명"), QStringLiteral("PS_NAME"), 160).footerCount(),
                    GridColumn::number(QStringLiteral("순서"), QStringLiteral("PS_SEQ"), 40, QString()).hidden()});
    }
    TEditColor *name;

protected:
    Lookup::Kind kind() const override { return Lookup::Kind::Style; }
    QString keyField() const override { return QStringLiteral("PS_CODE"); }
    QString nameField() const override { return QStringLiteral("PS_NAME"); }
    bool applyRequest() override
    {
        name->setText(m_request.text);
        return true;
    }
    SearchStatement buildSearch() override
    {
        Where w;
        if (!m_request.product.isEmpty())
            w.add(QStringLiteral("A.PS_PCODE = :P"), QStringLiteral(":P"), m_request.product);
        if (!m_request.group.isEmpty())
            w.add(QStringLiteral("A.PS_STGRP = :G"), QStringLiteral(":G"), m_request.group);
        if (!name->text().isEmpty())
            w.add(likeCondition(QStringLiteral("A.PS_NAME"), QStringLiteral(":NAME")), QStringLiteral(":NAME"), contains(name->text()));
        return {QStringLiteral("SELECT A.* FROM SSMOT_ST A") + w.sql + QStringLiteral(" ORDER BY A.PS_SEQ"), w.params};
    }
};

class FindCategory : public FindDialog
{
public:
    explicit FindCategory(QWidget *parent) : FindDialog(QStringLiteral("FIND_CATE"), QStringLiteral("분류찾기"), parent)
    {
        name = addText(QStringLiteral("분류명"), QStringLiteral("edt_Name"));
        setColumns({GridColumn::text(QStringLiteral("구분"), QStringLiteral("PC_TYPENM"), 40).centered(),
                    GridColumn::text(QStringLiteral("코드"), QStringLiteral("PC_CODE"), 70),
                    GridColumn::text(QStringLiteral("대분류"), QStringLiteral("PC_NAME1"), 100).footerCount(),
                    GridColumn::text(QStringLiteral("중분류"), QStringLiteral("PC_NAME2"), 100),
                    GridColumn::text(QStringLiteral("소분류"), QStringLiteral("PC_NAME3"), 100),
                    GridColumn::text(QStringLiteral("비고사항"), QStringLiteral("PC_REM"), 150),
                    GridColumn::text(QStringLiteral("분류명"), QStringLiteral("PC_NAME")).hidden()});
    }
    TEditColor *name;

protected:
    Lookup::Kind kind() const override { return Lookup::Kind::Category; }
    QString keyField() const override { return QStringLiteral("PC_CODE"); }
    QString nameField() const override { return QStringLiteral("PC_NAME"); }
    bool applyRequest() override
    {
        name->setText(m_request.text);
        return true;
    }
    SearchStatement buildSearch() override
    {
        Where w;
        if (!name->text().isEmpty())
            w.add(likeCondition(QStringLiteral("A.PC_NAME"), QStringLiteral(":NAME")), QStringLiteral(":NAME"), contains(name->text()));
        return {QStringLiteral("SELECT A.*, CASE WHEN PC_TYPE = '1' THEN PC_NAME ELSE '' END PC_NAME1, "
                               "CASE WHEN PC_TYPE = '2' THEN PC_NAME ELSE '' END PC_NAME2, "
                               "CASE WHEN PC_TYPE = '3' THEN PC_NAME ELSE '' END PC_NAME3, "
                               "CASE WHEN PC_TYPE = '1' THEN '대' WHEN PC_TYPE = '2' THEN '중' WHEN PC_TYPE = '3' THEN '소' ELSE '' END PC_TYPENM "
                               "FROM SSMOT_CATE A")
                    + w.sql + QStringLiteral(" ORDER BY A.PC_CODE"),
                w.params};
    }
};

class FindAddress : public FindDialog
{
public:
    explicit FindAddress(QWidget *parent) : FindDialog(QStringLiteral("FIND_ADDR"), QStringLiteral("우편번호찾기"), parent)
    {
        town = addText(QStringLiteral("주소(동)"), QStringLiteral("edt_Addr3"));
        setColumns({GridColumn::text(QStringLiteral("우편번호"), QStringLiteral("CODE"), 70).footerCount(),
                    GridColumn::text(QStringLiteral("주소"), QStringLiteral("ADDR"), 260),
                    GridColumn::text(QStringLiteral("번지"), QStringLiteral("ADDR4"), 160),
                    GridColumn::text(QStringLiteral("키"), QStringLiteral("SN")).hidden()});
    }
    TEditColor *town;

protected:
    Lookup::Kind kind() const override { return Lookup::Kind::Address; }
    QString keyField() const override { return QStringLiteral("SN"); }
    QString nameField() const override { return QStringLiteral("ADDR"); }
    bool applyRequest() override
    {
        town->setText(m_request.text);
        return !m_request.text.isEmpty();
    }
    SearchStatement buildSearch() override
    {
        Where w;
        if (!town->text().isEmpty())
            w.add(likeCondition(QStringLiteral("A.ADDR3"), QStringLiteral(":TOWN")), QStringLiteral(":TOWN"), contains(town->text()));
        // At most the first 1000 addresses in address order.
        return {QStringLiteral("SELECT A.* FROM ADDR A") + w.sql + QStringLiteral(" ORDER BY A.ADDR LIMIT 1000"), w.params};
    }
};

template <typename Dialog>
Lookup::Choice ask(const Lookup::Request &r)
{
    Dialog d(QApplication::activeWindow());
    d.setRequest(r);
    d.exec();
    return d.choice();
}

} // namespace

namespace Pickers {

void install()
{
    Lookup::setPicker(Lookup::Kind::Member, ask<FindMember>);
    Lookup::setPicker(Lookup::Kind::Customer, ask<FindAccount>);
    Lookup::setPicker(Lookup::Kind::Center, ask<FindCenter>);
    Lookup::setPicker(Lookup::Kind::Product, ask<FindProduct>);
    Lookup::setPicker(Lookup::Kind::Style, ask<FindStyle>);
    Lookup::setPicker(Lookup::Kind::Category, ask<FindCategory>);
    Lookup::setPicker(Lookup::Kind::Address, ask<FindAddress>);
}

} // namespace Pickers
