#pragma once
#include "customers/partysummarylogic.h"
#include "kit/screen.h"

// FRMDIST02 "회원(HM)집계" and FRMACCT02 "고객집계": one row per member or
// customer with its approved sales of the period.
class PartySummaryScreen : public ListScreen
{
    Q_OBJECT
public:
    explicit PartySummaryScreen(PartySummary::Party party, QWidget *parent = nullptr);

protected:
    Statement buildSearch() override;
    void fixScope() override;
    void print() override;

private:
    PartySummary::Party m_party;
};
