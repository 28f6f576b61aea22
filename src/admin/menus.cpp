#include "admin/menus.h"

#include "admin/menulogic.h"
#include "core/menutree.h"
#include "kit/controls.h"
#include "kit/criteriapanel.h"
#include "kit/datagrid.h"
#include "kit/fieldnav.h"
#include "kit/form.h"
#include "kit/msgbox.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

MenuDialog::MenuDialog(QWidget *parent) : EditDialog(s("FRMCDMENUA"), s("메뉴등록"), parent), m_form(new Form(this, MenuLogic::fields(), messageCaption()))
{
    auto *title = Ui::named(new TLabelEffect(this), "L_Title");
    setTitleLabel(title);
    m_form->add({FormField::text(s("P_NAME"), s("edt_Name"))});
    m_form->row({s("P_NAME")});
    QHBoxLayout *buttons = standardButtons();
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(m_form->grid());
    lay->addLayout(buttons);
    QWidget *save = findChild<QPushButton *>(s("btn_Save"));
    FieldNav::NextReturn(m_form->widgetOf(s("P_NAME")), [save] { save->setFocus(); });
    resize(420, 160);
}

bool MenuDialog::loadRecord(const QString &key)
{
    m_record = MenuLogic::load(Db::main(), key);
    if (m_record.isEmpty()) {
        MsgBox::info(s("[%1] 메뉴가 존재하지 않습니다.").arg(key), messageCaption());
        return false;
    }
    m_form->load(m_record);
    m_form->focus(s("P_NAME"));
    return true;
}

bool MenuDialog::validate()
{
    // code, level and position as loaded; the name as typed
    const Record shown = m_form->collect();
    m_record.insert(s("P_NAME"), shown.value(s("P_NAME")));
    return runChecks(MenuLogic::check(m_record), [this](const QString &column) { m_form->focus(column); });
}

void MenuDialog::writeRecord(Connection &c) { MenuLogic::rename(c, m_record); }

MenuList::MenuList(QWidget *parent) : ListScreen(s("FRMCDMENU"), s("메뉴등록"), MenuLogic::searchSpec(), parent)
{
    setCriteria({CriteriaField::text(s("edt_Name"), s("메 뉴 명")).searching(),
                 CriteriaField::combo(s("cb_Sort"), s("정렬방법"), [] { return CodeList::fixed({"메뉴순서", "메뉴명", "메뉴코드"}, {"1", "2", "3"}); })});
    commands({Command::Search});
    addCommand("btn_New", s("신규(F2)"), Qt::Key_F2, Right::New, [this] { rebuild(); });
    commands({Command::View, Command::Modify, Command::Delete, Command::Excel, Command::Print, Command::Close});
    button(Command::Print)->hide(); // only its right is tested; there is no printout
    criteria()->setEnterAction(s("cb_Sort"), [this] { button(Command::Search)->setFocus(); });
    grid()->setColumns({GridColumn::text(s("대메뉴"), s("P_NAME1"), 160).footerText(s("합계")),
                        GridColumn::text(s("중메뉴"), s("P_NAME2"), 200).footerCount(s("#,##0 건")),
                        GridColumn::text(s("소메뉴"), s("P_NAME3"), 200), GridColumn::number(s("순서"), s("P_SN"), 50).hidden(),
                        GridColumn::text(s("메뉴코드"), s("P_CODE"), 100).hidden(), GridColumn::text(s("메뉴명"), s("P_NAME"), 100).hidden(),
                        GridColumn::number(s("레벨"), s("P_LEVEL"), 40).hidden()});
    setKeyField(s("P_CODE"));
    setEditor([](QWidget *parent) -> EditDialog * { return new MenuDialog(parent); });
    setDeleting(s("P_NAME"), {}, &MenuLogic::remove);
    setFirstInput(criteria()->edit(s("edt_Name")));
}

void MenuList::rebuild()
{
    if (!checkRight(Right::New))
        return;
    if (!MsgBox::confirm(s("메뉴를 일괄등록하시겠습니까 ?")))
        return;
    QString failure;
    {
        WaitCursor wait;
        failure = MenuLogic::rebuild(Db::main(), registryFromMenu(menuTree()));
    }
    if (!failure.isEmpty()) {
        MsgBox::error(failure, caption());
        return;
    }
    MsgBox::info(s("메뉴명을 등록하였습니다.."), caption());
    search();
}
