#pragma once
#include "core/totals.h"
#include "kit/screen.h"

class QLabel;
class SaleCommands;
class TEditColor;

// FRMDIST03 "회원정보": one member at a time — particulars, recommended
// members, the member's sales of a settlement period with the focused
// sale's lines, and the downline's group sales with the focused leg's lines.
class MemberInfo : public ListScreen
{
    Q_OBJECT
public:
    explicit MemberInfo(QWidget *parent = nullptr);
    ~MemberInfo() override;

    const QString &member() const { return m_member; }
    DataGrid *recommendedGrid() const { return m_recommended; }
    DataGrid *linesGrid() const { return m_lines; }
    DataGrid *groupGrid() const { return m_group; }
    DataGrid *groupLinesGrid() const { return m_groupLines; }

    // 검색: the member look-up with the typed text, then the member found.
    void find();
    // Loads a member with the period as it stands. The group sales of the
    // downline are worked out off the user's thread and follow when ready
    // (the group grid's footer shows "…" until then).
    void loadMember(const QString &no);
    void newMember();
    void modifyMember();
    void refresh() override;

protected:
    Statement buildSearch() override;
    void fixScope() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showMember(const Record &r);
    void loadGroup();
    void showGroup(const QList<QVariantMap> &rows, const QString &error);

    QString m_member;
    QWidget *m_panel;
    QMap<QString, TEditColor *> m_fields;
    QLabel *m_withdrawn;
    DataGrid *m_recommended, *m_lines, *m_group, *m_groupLines;
    std::unique_ptr<SaleCommands> m_commands;
    TotalsService::Ticket m_groupJob;
};
