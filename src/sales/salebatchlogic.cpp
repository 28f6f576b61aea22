/*
 * Database work behind the approval and receipt screens: choosing target sales from ticked rows,
 * setting or clearing approval, staging sales in PRN_BUFFER under a per-client key, reading them
 * back with their center's company data, and setting or clearing the printed mark. Each write runs
 * inside inTransaction, and approval fails with a message when a sale no longer exists.
 */
#include "sales/salebatchlogic.h"

#include "core/appcontext.h"
#include "products/productrules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace SaleBatch {

namespace {

// The refusal raised when an approval update touches no row, naming the missing sale.
QString goneText(const QString &ono) { return u"["_s + ono + u"] 판매가 삭제되었습니다."_s; }
} // namespace

// Example: rows {A, ticked, "Y"} and {B, ticked, ""} give [A] when `marked` is true and [B] when
// false; unticked rows and empty numbers never qualify.
QStringList targets(const QList<Row> &rows, bool marked)
{
    QStringList out;
    for (const Row &r : rows)
        if (r.ticked && !r.ono.isEmpty() && (r.mark == QLatin1String("Y")) == marked)
            out << r.ono;
    return out;
}

// One transaction for the batch: the first sale number whose update touches no row throws, ending
// the whole batch with its message. O_OKUSER is written for both approving and withdrawing.
void setApproval(Connection &c, const QStringList &onos, bool approve, const QString &user)
{
    inTransaction(c, [&] {
        for (const QString &ono : onos)
            if (c.execKept(u"UPDATE SSOMT SET O_USE = :O_USE, O_OKUSER = :O_OKUSER WHERE O_ONO = :O_ONO"_s,
                           {{u":O_USE"_s, approve ? u"1"_s : u"0"_s}, {u":O_OKUSER"_s, user}, {u":O_ONO"_s, ono}})
                == 0)
                throw DbError(goneText(ono));
    });
}

QString bufferKey()
{
    const AppContextData &ctx = AppContext();
    // User number followed directly by the local IP, with no separator.
    return ctx.UserNo + ctx.LocalIp;
}

QList<QVariantMap> fillBuffer(Connection &c, const QString &key, const QStringList &onos, QStringList *gone)
{
    QList<QVariantMap> out;
    inTransaction(c, [&] {
        // Writing and reading share one transaction, so the rows read are the ones this call
        // staged.
        writeBuffer(c, key, onos);
        // Read inside the transaction: what this client put there, whatever
        // another client of the same key does next.
        out = c.rows(
            u"SELECT A.P_IP, A.P_SN, A.P_KEY, B.O_ONO, B.O_CENCODE, B.O_ACCNO, B.O_ACCNAME, "
              "COALESCE(B.O_RADDR1, '') || ' ' || COALESCE(B.O_RADDR2, '') O_RADDR, B.O_RTEL, B.O_RHP, B.O_PRICE, B.O_VAT, B.O_AMOUNT "
              "FROM PRN_BUFFER A LEFT JOIN SSOMT B ON (A.P_KEY = B.O_ONO) WHERE A.P_IP = :P_IP ORDER BY A.P_SN"_s,
            {{u":P_IP"_s, key}});
    });
    // The LEFT JOIN leaves O_ONO null for a staged sale since deleted; such sales go to `gone`
    // (when given) and are dropped.
    QList<QVariantMap> kept;
    // One CENTER query per distinct center code; an unknown center caches an empty map, so its
    // supplier columns stay absent from the row.
    QHash<QString, QVariantMap> centers;
    for (QVariantMap &r : out) {
        if (r.value(u"O_ONO"_s).isNull()) {
            if (gone)
                *gone << r.value(u"P_KEY"_s).toString();
            continue;
        }
        const QString center = r.value(u"O_CENCODE"_s).toString();
        if (!centers.contains(center)) {
            const QList<QVariantMap> found = c.rows(u"SELECT C_CO_ID, C_CO_NAME, C_CO_CAP, C_CO_ADDR, C_CO_UPTAE, C_CO_JONG FROM CENTER WHERE C_CODE = :C_CODE"_s,
                                 {{u":C_CODE"_s, center}});
            centers.insert(center, found.value(0));
        }
        const QVariantMap &co = centers.value(center);
        // Merges the supplier columns into the sale row, where the receipt layout reads them.
        for (auto it = co.cbegin(); it != co.cend(); ++it)
            r.insert(it.key(), it.value());
        kept << r;
    }
    return kept;
}

void writeBuffer(const Connection &c, const QString &key, const QStringList &onos)
{
    // Earlier rows under the same key are removed first; P_SN then counts from 1 in the order of
    // `onos`, which fixes the report's sale order.
    c.exec(u"DELETE FROM PRN_BUFFER WHERE P_IP = :P_IP"_s, {{u":P_IP"_s, key}});
    int sn = 0;
    for (const QString &ono : onos)
        c.execKept(u"INSERT INTO PRN_BUFFER (P_IP, P_SN, P_KEY) VALUES (:P_IP, :P_SN, :P_KEY)"_s,
                   {{u":P_IP"_s, key}, {u":P_SN"_s, ++sn}, {u":P_KEY"_s, ono}});
}

QList<QVariantMap> statementLines(const Connection &c, const QString &ono, const QString &linesTable)
{
    // PV and BV are multiplied by quantity here; `linesTable` is concatenated into the SQL rather
    // than bound.
    return c.rows(u"SELECT A.D_ONO, A.D_SERIALNO, A.D_GCODE, "_s + StyledProductName::expression(u"A"_s)
                             + u", A.D_QTY, A.D_PRICE, A.D_AMOUNT, A.D_QTY * A.D_PV D_PV, A.D_QTY * A.D_BV D_BV, P.G_VOLUME, U.Q_KNAME UNITNM FROM "_s
                             // the lines table is one of the program's own names
                             + linesTable
                             + u" A LEFT JOIN SSMOT P ON (A.D_GCODE = P.G_PCODE) "
                                 "LEFT JOIN TETCCOD U ON (U.Q_GCODE = '72' AND P.G_UNIT = U.Q_CODE) "_s
                             + StyledProductName::joins(u"A"_s) + u" WHERE A.D_ONO = :ONO ORDER BY A.D_ONO, A.D_SERIALNO"_s,
                         {{u":ONO"_s, ono}});
}

void markPrinted(Connection &c, const QString &key, const QStringList &onos)
{
    inTransaction(c, [&] {
        for (const QString &ono : onos) {
            // Each sale's own buffer row is removed as it is marked, leaving other staged rows of
            // the key in place.
            c.execKept(u"UPDATE SSOMT SET O_PRNYN = 'Y' WHERE O_ONO = :O_ONO"_s, {{u":O_ONO"_s, ono}});
            c.execKept(u"DELETE FROM PRN_BUFFER WHERE P_IP = :P_IP AND P_KEY = :P_KEY"_s, {{u":P_IP"_s, key}, {u":P_KEY"_s, ono}});
        }
    });
}

void clearPrinted(Connection &c, const QStringList &onos)
{
    inTransaction(c, [&] {
        for (const QString &ono : onos)
            c.execKept(u"UPDATE SSOMT SET O_PRNYN = '' WHERE O_ONO = :O_ONO"_s, {{u":O_ONO"_s, ono}});
    });
}

} // namespace SaleBatch
