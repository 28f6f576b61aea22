/*
 * MenuList lists the registry, rebuilds it from the application's menu tree, and deletes entries.
 * Its editor, MenuDialog, changes only an entry's name. The dialog runs in three steps: loadRecord
 * keeps the whole stored record, validate copies the typed name into it and runs the checks, and
 * writeRecord renames the entry inside the transaction its caller provides.
 */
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

using namespace Qt::StringLiterals;

MenuDialog::MenuDialog(QWidget *parent) : EditDialog(u"FRMCDMENUA"_s, u"메뉴등록"_s, parent), m_form(new Form(this, MenuLogic::fields(), messageCaption()))
{
    auto *title = Ui::named(new TLabelEffect(this), "L_Title");
    setTitleLabel(title);
    m_form->add({FormField::text(u"P_NAME"_s, u"edt_Name"_s)});
    m_form->row({u"P_NAME"_s});
    QHBoxLayout *buttons = standardButtons();
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(m_form->grid());
    lay->addLayout(buttons);
    // The save button is looked up by object name, so this must come after standardButtons() has
    // created it.
    QWidget *save = findChild<QPushButton *>(u"btn_Save"_s);
    // Enter in the name field moves focus to the save button instead of leaving the dialog.
    FieldNav::NextReturn(m_form->widgetOf(u"P_NAME"_s), [save] { save->setFocus(); });
    resize(420, 160);
}

bool MenuDialog::loadRecord(const QString &key)
{
    // The whole record is kept so that validate can reuse the loaded code, level and position.
    m_record = MenuLogic::load(Db::main(), key);
    if (m_record.isEmpty()) {
        MsgBox::info(u"[%1] 메뉴가 존재하지 않습니다."_s.arg(key), messageCaption());
        return false;
    }
    m_form->load(m_record);
    m_form->focus(u"P_NAME"_s);
    return true;
}

bool MenuDialog::validate()
{
    // code, level and position as loaded; the name as typed
    const Record shown = m_form->collect();
    m_record.insert(u"P_NAME"_s, shown.value(u"P_NAME"_s));
    // When a check fails, focus moves to the field the refusal names.
    return runChecks(MenuLogic::check(m_record), [this](const QString &column) { m_form->focus(column); });
}

void MenuDialog::writeRecord(Connection &c) { MenuLogic::rename(c, m_record); }

MenuList::MenuList(QWidget *parent) : ListScreen(u"FRMCDMENU"_s, u"메뉴등록"_s, MenuLogic::searchSpec(), parent)
{
    setCriteria({CriteriaField::text(u"edt_Name"_s, u"메 뉴 명"_s).searching(),
                 CriteriaField::combo(u"cb_Sort"_s, u"정렬방법"_s, [] { return CodeList::fixed({"메뉴순서", "메뉴명", "메뉴코드"}, {"1", "2", "3"}); })});
    commands({Command::Search});
    // The New command sits between Search and the other commands, and it rebuilds the registry
    // instead of opening an empty editor.
    addCommand("btn_New", u"신규(F2)"_s, Qt::Key_F2, Right::New, [this] { rebuild(); });
    commands({Command::View, Command::Modify, Command::Delete, Command::Excel, Command::Print, Command::Close});
    button(Command::Print)->hide(); // only its right is tested; there is no printout
    // Enter on the sort combo moves focus to Search rather than starting the search.
    criteria()->setEnterAction(u"cb_Sort"_s, [this] { button(Command::Search)->setFocus(); });
    grid()->setColumns({GridColumn::text(u"대메뉴"_s, u"P_NAME1"_s, 160).footerText(u"합계"_s),
                        GridColumn::text(u"중메뉴"_s, u"P_NAME2"_s, 200).footerCount(u"#,##0 건"_s),
                        GridColumn::text(u"소메뉴"_s, u"P_NAME3"_s, 200), GridColumn::number(u"순서"_s, u"P_SN"_s, 50).hidden(),
                        GridColumn::text(u"메뉴코드"_s, u"P_CODE"_s, 100).hidden(), GridColumn::text(u"메뉴명"_s, u"P_NAME"_s, 100).hidden(),
                        GridColumn::number(u"레벨"_s, u"P_LEVEL"_s, 40).hidden()});
    setKeyField(u"P_CODE"_s);
    setEditor([](QWidget *parent) -> EditDialog * { return new MenuDialog(parent); });
    // Deletion goes through MenuLogic::remove, keyed by the list's P_CODE.
    setDeleting(u"P_NAME"_s, {}, &MenuLogic::remove);
    setFirstInput(criteria()->edit(u"edt_Name"_s));
}

void MenuList::rebuild()
{
    // rebuild checks the New right itself before touching the database.
    if (!checkRight(Right::New))
        return;
    if (!MsgBox::confirm(u"메뉴를 일괄등록하시겠습니까 ?"_s))
        return;
    QString failure;
    {
        // The wait cursor ends with this block, before any message box is shown.
        WaitCursor wait;
        // The rows come from the menu tree the application shows, turned into registry rows.
        failure = MenuLogic::rebuild(Db::main(), registryFromMenu(menuTree()));
    }
    // On failure the message already names the failed step, and the registry keeps its previous
    // rows.
    if (!failure.isEmpty()) {
        MsgBox::error(failure, caption());
        return;
    }
    MsgBox::info(u"메뉴명을 등록하였습니다.."_s, caption());
    // The list is searched again so it shows the rebuilt registry.
    search();
}
