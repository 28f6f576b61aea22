#pragma once
#include "kit/datagrid.h"

#include <QString>

class ListScreen;
class QWidget;

// The sale grids the member and customer information screens share, and
// their three sale commands.
namespace SaleGrids {
// A date stored YYYYMMDD shown 9999-99-99.
GridColumn ymd(const char *caption, const char *field, int width = 80);
// A movement quantity: "#,###", blank for 0.
GridColumn moved(const char *caption, const char *field);
// The sales of a member or customer (SaleLogic::partySales).
QList<GridColumn> partySales();
// A sale's lines (SaleLogic::linesStatement); BV shown or hidden.
QList<GridColumn> lines(bool bvShown);
// A member's approved lines of a period (SaleLogic::memberPeriodLines).
QList<GridColumn> periodLines();
// The lines of the document focused on an approval screen (D_GNAME_F,
// line totals, movements), its number first when `withNumber`.
QList<GridColumn> approvalLines(bool withNumber);
// The payments of a document (SN, kind, cancel mark, names of its codes).
QList<GridColumn> payments();
} // namespace SaleGrids

// "판매등록", "판매수정" and "판매삭제" beside the sales of an information
// screen, with the sales list's rights (FRMSALE01) and the sale dialog
// opened alone; after a save or a deletion the screen refreshes.
class SaleCommands
{
public:
    // `sales` is the grid of the sales (O_ONO, O_DNAME); `lines` the grid of
    // the focused sale's lines (a double click there changes the sale too).
    SaleCommands(ListScreen *screen, DataGrid *sales, DataGrid *lines, QString movementMessage);
    // The column of the three buttons.
    QWidget *buttons() const { return m_buttons; }
    // What a new sale starts with: a member's number or a customer's.
    void setStart(std::function<QString()> member, std::function<QString()> customer);

    void registerSale();
    void modifySale();
    void deleteSale();

private:
    QString focusedSale() const;

    ListScreen *m_screen;
    DataGrid *m_sales, *m_lines;
    QString m_movement;
    QWidget *m_buttons;
    std::function<QString()> m_member, m_customer;
};
