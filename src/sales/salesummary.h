#pragma once
#include "kit/screen.h"

// FRMSALE02 "판매집계": approved sales totalled by day, month, center,
// product or member.
class SaleSummaryScreen : public ListScreen
{
    Q_OBJECT
public:
    explicit SaleSummaryScreen(QWidget *parent = nullptr);

protected:
    Statement buildSearch() override;
    void fixScope() override;
    void print() override;

private:
    QString m_shownType; // the grouping of the rows shown
};
