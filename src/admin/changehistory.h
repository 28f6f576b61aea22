#pragma once
#include "kit/screen.h"

class QTableWidget;

// FRMCDAUDIT 변경이력: who changed which row of the kept tables, when and
// from where, with every changed column's old and new value (the focused
// change's columns one per line below the list).
class ChangeHistory : public ListScreen
{
    Q_OBJECT
public:
    explicit ChangeHistory(QWidget *parent = nullptr);
    QTableWidget *changes() const { return m_changes; }

protected:
    void afterSearch() override;

private:
    void showChanges();
    QTableWidget *m_changes;
};
