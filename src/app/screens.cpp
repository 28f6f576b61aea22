// Every screen of the program, by window name.
#include "admin/changehistory.h"
#include "admin/menus.h"
#include "admin/notices.h"
#include "admin/postalcode.h"
#include "customers/customerdialog.h"
#include "customers/customerinfo.h"
#include "customers/partysummary.h"
#include "customers/customerlist.h"
#include "delivery/waybills.h"
#include "kit/finddialog.h"
#include "members/diary.h"
#include "members/memberdialog.h"
#include "members/downline.h"
#include "members/memberinfo.h"
#include "members/memberlist.h"
#include "products/categorydialog.h"
#include "products/productdialog.h"
#include "products/supplyprices.h"
#include "orders/centerdialog.h"
#include "orders/centerstock.h"
#include "orders/receiving.h"
#include "orders/orderapproval.h"
#include "orders/orderlist.h"
#include "orders/ordersummary.h"
#include "sales/salebatch.h"
#include "sales/salelist.h"
#include "sales/salesummary.h"
#include "settlement/settlementlists.h"
#include "settlement/settlementprints.h"
#include "stock/adjust.h"
#include "stock/memberout.h"
#include "admin/backupdialog.h"
#include "app/mainwindow.h"
#include "app/screenregistry.h"
#include "kit/msgbox.h"
#include "core/settings.h"

#include <QCoreApplication>

namespace ScreenRegistry {

namespace {
// Read each time a notice screen is built, so setFtpSettings() must run before FRMCDNOTEB is
// opened, and a later call affects only screens created afterwards. It is the only outside state
// any factory here reads; the others take just the parent.
FtpSettings g_ftp;
}

void setFtpSettings(const FtpSettings &ftp) { g_ftp = ftp; }

// Each add() replaces the factory under the same upper-cased name, so repeated calls leave the
// same table. FRMCDNOTEB, FRMDIST60 and FRMCDAUDIT have no MN_ entry in menuTree(), so the menu's
// registry rows never name them.
void registerAllScreens()
{
    add(QStringLiteral("FRMCDNOTEB"), [](QWidget *parent) { return new NoticeScreen(g_ftp, parent); });
    add(QStringLiteral("FRMDIST01"), [](QWidget *parent) { return new MemberList(parent); });
    add(QStringLiteral("FRMDIST50"), [](QWidget *parent) { return new DiaryScreen(parent); });
    add(QStringLiteral("FRMPAY10"), [](QWidget *parent) { return new SettlementList(parent); });
    add(QStringLiteral("FRMPAY90"), [](QWidget *parent) { return new SettlementPrintScreen(parent); });
    add(QStringLiteral("FRMPAY11"), [](QWidget *parent) { return new SettlementDetailList(parent); });
    add(QStringLiteral("FRMDIST03"), [](QWidget *parent) { return new MemberInfo(parent); });
    add(QStringLiteral("FRMDIST60"), [](QWidget *parent) { return new DownlineScreen(parent); });
    add(QStringLiteral("FRMACCT01"), [](QWidget *parent) { return new CustomerList(parent); });
    // One screen class serves both summaries; the party argument chooses customers (FRMACCT02) or
    // members (FRMDIST02).
    add(QStringLiteral("FRMACCT02"), [](QWidget *parent) { return new PartySummaryScreen(PartySummary::Party::Customer, parent); });
    add(QStringLiteral("FRMDIST02"), [](QWidget *parent) { return new PartySummaryScreen(PartySummary::Party::Member, parent); });
    add(QStringLiteral("FRMACCT03"), [](QWidget *parent) { return new CustomerInfo(parent); });
    add(QStringLiteral("FRMSALE01"), [](QWidget *parent) { return new SaleList(parent); });
    add(QStringLiteral("FRMSALE02"), [](QWidget *parent) { return new SaleSummaryScreen(parent); });
    // Approval and receipt printing share SaleBatchScreen and differ only in the search mode
    // passed in.
    add(QStringLiteral("FRMSALE03"), [](QWidget *parent) { return new SaleBatchScreen(SaleLogic::SaleSearch::Approval, parent); });
    add(QStringLiteral("FRMSALE04"), [](QWidget *parent) { return new SaleBatchScreen(SaleLogic::SaleSearch::Receipt, parent); });
    add(QStringLiteral("FRMCENT21"), [](QWidget *parent) { return new OrderList(parent); });
    add(QStringLiteral("FRMCENT24"), [](QWidget *parent) { return new OrderApprovalScreen(parent); });
    // Member release and member return are the same screen with a different side.
    add(QStringLiteral("FRMOUT02"), [](QWidget *parent) { return new MemberMoveScreen(MoveLogic::Side::Release, parent); });
    add(QStringLiteral("FRMOUT06"), [](QWidget *parent) { return new MemberMoveScreen(MoveLogic::Side::Return, parent); });
    add(QStringLiteral("FRMCENT23"), [](QWidget *parent) { return new OrderSummaryScreen(parent); });
    // FRMCENT25 is registered although its menu entry is hidden, so registryFromMenu() emits no
    // row for it.
    add(QStringLiteral("FRMCENT25"), [](QWidget *parent) { return new OrderPerformanceScreen(OrderPerformanceScreen::Kind::Centers, parent); });
    add(QStringLiteral("FRMCENT28"), [](QWidget *parent) { return new OrderPerformanceScreen(OrderPerformanceScreen::Kind::Line, parent); });
    // The three centre summaries differ only in the grouping passed in: sales, managing centre or
    // managing branch.
    add(QStringLiteral("FRMCENT02"), [](QWidget *parent) { return new CenterSummaryScreen(OrderSummary::CenterSummary::Sales, parent); });
    add(QStringLiteral("FRMCENT342"),
        [](QWidget *parent) { return new CenterSummaryScreen(OrderSummary::CenterSummary::ManagingCenter, parent); });
    add(QStringLiteral("FRMCENT322"),
        [](QWidget *parent) { return new CenterSummaryScreen(OrderSummary::CenterSummary::ManagingBranch, parent); });
    add(QStringLiteral("FRMCENT50"), [](QWidget *parent) { return new ReceivingScreen(parent); });
    add(QStringLiteral("FRMCENT80"), [](QWidget *parent) { return new CenterStockScreen(parent); });
    add(QStringLiteral("FRMJEGO04"), [](QWidget *parent) { return new AdjustList(parent); });
    // Waybill entry and delivery history share WaybillScreen and differ only in its kind.
    add(QStringLiteral("FRMTRAN01"), [](QWidget *parent) { return new WaybillScreen(WaybillScreen::Kind::Entry, parent); });
    add(QStringLiteral("FRMTRAN02"), [](QWidget *parent) { return new WaybillScreen(WaybillScreen::Kind::History, parent); });
    add(QStringLiteral("FRMCDMENU"), [](QWidget *parent) { return new MenuList(parent); });
    add(QStringLiteral("FRMCDAUDIT"), [](QWidget *parent) { return new ChangeHistory(parent); });
    add(QStringLiteral("FRMGOOD05"), [](QWidget *parent) { return new SupplyPriceList(parent); });

    // The look-up dialogs, and the registration dialogs their "신규(F2)" opens.
    Pickers::install();
    // Each registrar ties a look-up kind to a window name and a dialog factory. The names
    // FRMGOOD03, FRMGOOD01, FRMCENT01 and FRMCDADDR are never passed to add(), so create() returns
    // null for them.
    FindDialog::setRegistrar(Lookup::Kind::Member, QStringLiteral("FRMDIST01"),
                             [](QWidget *parent) -> EditDialog * { return new MemberDialog(parent); });
    FindDialog::setRegistrar(Lookup::Kind::Customer, QStringLiteral("FRMACCT01"),
                             [](QWidget *parent) -> EditDialog * { return new CustomerDialog(parent); });
    FindDialog::setRegistrar(Lookup::Kind::Category, QStringLiteral("FRMGOOD03"),
                             [](QWidget *parent) -> EditDialog * { return new CategoryDialog(parent); });
    FindDialog::setRegistrar(Lookup::Kind::Product, QStringLiteral("FRMGOOD01"),
                             [](QWidget *parent) -> EditDialog * { return new ProductDialog(parent); });
    FindDialog::setRegistrar(Lookup::Kind::Center, QStringLiteral("FRMCENT01"),
                             [](QWidget *parent) -> EditDialog * { return new CenterDialog(parent); });
    // N_CENTINFO is the visible menu entry with no window name, so it runs this command instead of
    // opening a screen.
    addMenuCommand(QStringLiteral("N_CENTINFO"), [](QWidget *main) { CenterDialog::openOwnCenter(main); });
    addMenuCommand(QStringLiteral("N_CDBACKUP"), [](QWidget *main) {
        // Only the sqlite profile has a local file to copy; any other profile gets a message and
        // no dialog.
        const ConnectionSettings s = Db::main().settings();
        if (s.profile != QLatin1String("sqlite")) {
            MsgBox::info(QStringLiteral("서버의 데이터베이스는 서버에서 pg_dump로 백업합니다."), QStringLiteral("백업/복원"));
            return;
        }
        // qobject_cast gives null when main is not the MainWindow, and the restore callback then
        // reports false instead of calling through it.
        auto *window = qobject_cast<MainWindow *>(main);
        // The path is captured by value, so the callback holds its own copy for as long as the
        // dialog may call it; a true result means the database was restored.
        BackupDialog d(
            s.sqlitePath, [window, path = s.sqlitePath](const QString &file) { return window && window->restoreDatabase(path, file); }, main);
        // Runs modally; the dialog lives on the stack and is destroyed when the command returns.
        d.exec();
    });
    // Postal codes get their registration dialog through the address kind, in the same way as the
    // kinds above.
    FindDialog::setRegistrar(Lookup::Kind::Address, QStringLiteral("FRMCDADDR"),
                             [](QWidget *parent) -> EditDialog * { return new PostalCodeDialog(parent); });
}

} // namespace ScreenRegistry
