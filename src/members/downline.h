#pragma once
#include "kit/screen.h"
#include "kit/treerows.h"
#include "members/downlinelogic.h"

// FRMDIST60 "추천계보": a member's downline along the recommenders as a tree
// opened one level at a time, each member with its own and its group's PV
// of a settlement period.
class DownlineScreen : public ListScreen
{
    Q_OBJECT
public:
    explicit DownlineScreen(QWidget *parent = nullptr);

    TreeRows *tree() const { return m_tree; }
    // The member at the top, once a tree is shown.
    const QString &topMember() const { return m_top; }

    // 검색: the member of the number field (through the look-up when it is
    // not one member of the user's center) at the top, its members below.
    void load();
    // 찾기: the next member below the top whose number is the typed text or
    // whose name holds it, its branch opened.
    void findNext();
    // 모두펼치기: everything below the focused row (not past kMaxOpen).
    void openAll();
    static constexpr int kMaxOpen = 5000;

protected:
    void fixScope() override;

private:
    TreeRows::Row rowOf(const DownlineLogic::Node &n, int depth = 0) const;
    QString from() const;
    QString to() const;

    TreeRows *m_tree;
    QString m_top, m_from, m_to; // the tree shown and its period
    QString m_lastFind, m_lastFound;
};
