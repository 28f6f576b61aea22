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
    // 출력(F9): the list as shown, the criteria above it
    void print() override;
    // the last seven days to start with
    void fixScope() override;

private:
    void showChanges();
    QTableWidget *m_changes;
};
