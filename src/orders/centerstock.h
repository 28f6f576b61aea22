#pragma once
#include "kit/screen.h"

// FRMCENT80 센터재고현황: the centers' current stock on the first page, their
// stock movement over a period (a banded grid) on the second. Nothing is
// written.
class CenterStockScreen : public TabbedScreen
{
    Q_OBJECT
public:
    explicit CenterStockScreen(QWidget *parent = nullptr);
    ListScreen *currentPage() const { return page(0); }
    ListScreen *movementPage() const { return page(1); }
};
