#pragma once
#include "kit/screen.h"

// FRMCENT50 주문입고등록: head office's shipments still to be received,
// ticked and received on the first page; the receipts made, deleted line by
// line, on the second.
class ReceivingScreen : public TabbedScreen
{
    Q_OBJECT
public:
    explicit ReceivingScreen(QWidget *parent = nullptr);
    ListScreen *pendingPage() const { return page(0); }
    ListScreen *receiptsPage() const { return page(1); }
};
