#pragma once
#include "kit/screen.h"
#include "orders/ordersummarylogic.h"

// FRMCENT23 "주문집계": order lines totalled by day, month, center, product
// or the marked products, split into new and repurchase orders.
class OrderSummaryScreen : public ListScreen
{
    Q_OBJECT
public:
    explicit OrderSummaryScreen(QWidget *parent = nullptr);
    // 집계상품: the marked products' screen in a dialog.
    void editProducts();

protected:
    Statement buildSearch() override;
    void fixScope() override;
    void print() override;

private:
    void typeChosen();
    QString m_shownType; // the grouping of the rows shown
};

// FRMCENT23A "집계상품 등록": the products 집계상품 주문집계 counts.
class SummaryProductsScreen : public ListScreen
{
    Q_OBJECT
public:
    explicit SummaryProductsScreen(QWidget *parent = nullptr);
    void addProduct();
    void removeProducts();

protected:
    Statement buildSearch() override;
    void afterShowing() override { search(); }
};

// FRMCENT25 "센터별 주문실적" and FRMCENT28 "추천실적": a server procedure fills
// this workstation's work rows for the period (every center, or the line of
// one center), the list shows them; the rows go when the screen closes (and,
// for the line, when it opens).
class OrderPerformanceScreen : public ListScreen
{
    Q_OBJECT
public:
    enum class Kind { Centers, Line };
    explicit OrderPerformanceScreen(Kind kind, QWidget *parent = nullptr);

protected:
    Statement buildSearch() override;
    void fixScope() override;
    void print() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void findCenter(bool typed);
    Kind m_kind;
    QString m_key;
};

// FRMCENT02 "센터판매집계", FRMCENT342 "관리센터집계", FRMCENT322 "관리지사집계".
class CenterSummaryScreen : public ListScreen
{
    Q_OBJECT
public:
    explicit CenterSummaryScreen(OrderSummary::CenterSummary kind, QWidget *parent = nullptr);

protected:
    Statement buildSearch() override;
    void fixScope() override;
    void print() override;

private:
    OrderSummary::CenterSummary m_kind;
};
