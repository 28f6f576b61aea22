#pragma once
#include "core/database.h"
#include "core/searchspec.h"

#include <QStringList>

// The read-only summaries over center orders and sales per center, without
// widgets: their statements, the marked summary products, the work rows of
// the performance screens.
namespace OrderSummary {

// 주문집계 (FRMCENT23): quantity, amount, PV and points of order lines,
// split into 1.신규 and 2.재구매, grouped by cb_Type "1" day, "2" month,
// "3" center (CODE2/NAME2 its head), "4" product, "5" marked products.
// Criteria by key: cb_DateType "O_DATE"/"O_JUNGDATE", edt_SDate1/2, edt_Own
// (C_OWN) and edt_CenterName (O_CENNAME) anywhere, edt_CenterNo,
// edt_GoodName anywhere, edt_GoodCode, cb_OutStatus "1"/"2", cb_Use "0"/"1",
// cb_CenterType (C_TYPE), cb_Center, cb_Sort "1" 이름순 / "2" 코드순.
Statement orders(const CriteriaValues &values, const Dialect &d, const UserScope &scope);

// The marked summary products (SSMOT_ETC type "01") by name, with CHK "N"
// and 포함 "Y".
Statement summaryProducts();
// Marks a product, in its own transaction; "이미등록된 상품입니다." when it is
// marked already (checked inside the transaction too).
void addSummaryProduct(Connection &c, const QString &code);
// Unmarks products, in one transaction.
void removeSummaryProducts(Connection &c, const QStringList &codes);

// 센터별 주문실적 (FRMCENT25): MAKE_GRPAMT_ORDER for the work key and the
// period on cb_DateType, then its rows with a center name and head whose
// three amounts are not all 0. Criteria: edt_Own (C_OWN), edt_CenterName
// (C_NAME) anywhere, edt_CenterNo, cb_Center, cb_Sort "1" 이름순 / "2"
// 코드순. `run` returns the procedure's result.
int runPerformance(Connection &c, const QString &key, const CriteriaValues &values);
Statement performance(const QString &key, const CriteriaValues &values, const Dialect &d, const UserScope &scope);

// 추천실적 (FRMCENT28): MAKE_GRPAMT_ORDER_LVL for the center edt_Center,
// then the rows of its line by relation and center.
int runLine(Connection &c, const QString &key, const CriteriaValues &values);
// The line's rows of a key; 센터장명 and 센터명 narrow them, 정렬방법 orders
// each level by name or by code.
Statement line(const QString &key, const CriteriaValues &values, const Dialect &d);

// A center's name (empty when there is none).
QString centerName(const Connection &c, const QString &code);

// The work rows of a key go (in their own transaction).
void clearWork(Connection &c, const QString &key);

// 센터판매집계 (FRMCENT02): every center with its approved sales' quantity,
// amount and PV in the period (zeros without any), its customers and
// members whatever the period. 관리센터집계 (FRMCENT342, managing column
// C_JUNGCD) and 관리지사집계 (FRMCENT322, C_JISACD): every center that has a
// managing center under it, with its approved orders' sums and points;
// cb_Sales "1" with amount, "2" without. Criteria: cb_DateType, edt_SDate1/2
// (inside the sums), edt_Own, edt_CenterName anywhere, edt_CenterNo and
// cb_Center of the center (the managing one), cb_Sort "1" by code, "2" by
// name.
enum class CenterSummary { Sales, ManagingCenter, ManagingBranch };
Statement centers(CenterSummary kind, const CriteriaValues &values, const Dialect &d, const UserScope &scope);

} // namespace OrderSummary
