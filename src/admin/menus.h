#pragma once
#include "kit/screen.h"

class Form;

// FRMCDMENUA: an entry of the screen registry renamed (or viewed).
class MenuDialog : public EditDialog
{
    Q_OBJECT
public:
    explicit MenuDialog(QWidget *parent = nullptr);
    Form *form() const { return m_form; }

protected:
    bool loadRecord(const QString &key) override;
    bool validate() override;
    void writeRecord(Connection &c) override;

private:
    Form *m_form;
    Record m_record;
};

// FRMCDMENU 메뉴등록: the screen registry listed as the menu's tree, rebuilt
// from the menu, entries renamed and deleted.
class MenuList : public ListScreen
{
    Q_OBJECT
public:
    explicit MenuList(QWidget *parent = nullptr);

private:
    void rebuild();
};
