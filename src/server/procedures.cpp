#include "procedures.h"

#include "core/database.h"

#include <QSqlQuery>
#include <cmath>

namespace Procedures {

namespace {

// 1 when `target` is `start` itself or lies above it, walking up from `start`
// along `parent` in `table` (keyed by `key`); 0 when either is empty or the
// walk ends without it. UNION drops rows already seen, so a cycle in the
// data ends the walk. Table and column names are the program's own.
int lineContains(const Connection &c, const char *table, const char *key, const char *parent, const QString &start,
                 const QString &target)
{
    if (start.isEmpty() || target.isEmpty())
        return 0;
    if (start == target)
        return 1;
    const int found = c.scalar(QStringLiteral("WITH RECURSIVE UP(NO) AS ("
                                              " SELECT %3 FROM %1 WHERE %2 = :S"
                                              " UNION"
                                              " SELECT T.%3 FROM %1 T JOIN UP ON T.%2 = UP.NO"
                                              ") SELECT COUNT(*) FROM UP WHERE NO = :T")
                                   .arg(QLatin1String(table), QLatin1String(key), QLatin1String(parent)),
                               {{QStringLiteral(":S"), start}, {QStringLiteral(":T"), target}})
                          .toInt();
    return found > 0 ? 1 : 0;
}

} // namespace

int IS_EXIST_LINE_PNO(const Connection &c, const QString &member, const QString &recommender)
{
    // The recommender must not lie in the member's downline.
    return lineContains(c, "DISTRIBU", "D_NO", "P_NO", recommender, member);
}

int IS_EXIST_LINE_CENTER(const Connection &c, const QString &center, const QString &recommendingCenter)
{
    // The recommending center must not lie below the center along C_SNO.
    return lineContains(c, "CENTER", "C_CODE", "C_SNO", recommendingCenter, center);
}

int SALE_CHECK(const Connection &c, const QString &ono, const QString &type)
{
    if (type != QLatin1String("0") && type != QLatin1String("1"))
        return 3;
    const Params key{{QStringLiteral(":O"), ono}};
    const QVariantList h = c.rowKept(QStringLiteral("SELECT O_AMOUNT, O_VAT, O_PV, O_BV, O_CASH, O_BAMOUNT, O_CAMOUNT, O_REST, O_DELIAMT "
                                                    "FROM SSOMT WHERE O_ONO = :O"),
                                     key);
    if (h.isEmpty())
        return 1;
    const QVariantList l = c.rowKept(QStringLiteral("SELECT COALESCE(SUM(D_AMOUNT), 0), "
                                                    "COALESCE(SUM(CASE WHEN D_VATYN = 'Y' AND COALESCE(D_GCODE, '') <> '' THEN D_AMOUNT ELSE 0 END), 0), "
                                                    "COALESCE(SUM(D_PV * D_QTY), 0), COALESCE(SUM(D_BV * D_QTY), 0) FROM SSODT WHERE D_ONO = :O"),
                                     key);
    const QVariantList p = c.rowKept(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN C_TYPE = '1' THEN C_AMOUNT ELSE 0 END), 0), "
                                                    "COALESCE(SUM(CASE WHEN C_TYPE = '2' THEN C_AMOUNT ELSE 0 END), 0), "
                                                    "COALESCE(SUM(CASE WHEN C_TYPE = '3' THEN C_AMOUNT ELSE 0 END), 0), COALESCE(SUM(C_AMOUNT), 0) "
                                                    "FROM SSOCT WHERE C_ONO = :O AND COALESCE(C_DEL, '') <> 'Y' AND COALESCE(C_TYPE, '') <> ''"),
                                     key);
    const double amount = l.value(0).toDouble();
    const double stored[] = {amount,
                             std::trunc(l.value(1).toDouble() / 11.0),
                             l.value(2).toDouble(),
                             l.value(3).toDouble(),
                             p.value(0).toDouble(),
                             p.value(1).toDouble(),
                             p.value(2).toDouble(),
                             amount + h.value(8).toDouble() - p.value(3).toDouble()};
    for (int i = 0; i < 8; ++i)
        if (std::fabs(stored[i] - h.value(i).toDouble()) > 0.01)
            return 2;
    c.execKept(QStringLiteral("UPDATE SSOMT SET O_OUTSTATUS = :S WHERE O_ONO = :O"),
               {{QStringLiteral(":S"), h.value(7).toDouble() <= 0 ? QStringLiteral("1") : QStringLiteral("0")}, {QStringLiteral(":O"), ono}});
    return 0;
}

QList<QVariantMap> MAKE_GRPAMT(const Connection &c, const QString &workstation, const QString &from, const QString &to,
                               const QString &member, const QString &kind, const QString &scope, const QString &country)
{
    Q_UNUSED(workstation);
    Q_UNUSED(kind);
    Q_UNUSED(scope);
    Q_UNUSED(country);
    QList<QVariantMap> rows;
    // never P_NO = '': that would list the roots of the tree
    if (member.trimmed().isEmpty() || from > to)
        return rows;
    // The downline by leg in one walk (UNION drops what was seen, and the
    // member itself is never taken in again: cycles end), the approved
    // lines of the period summed per member, then per leg.
    QSqlQuery q = c.exec(QStringLiteral(
                             "WITH RECURSIVE T(D_NO, LEG) AS ("
                             " SELECT D_NO, D_NO FROM DISTRIBU WHERE P_NO = :M AND D_NO <> :M"
                             " UNION"
                             " SELECT C.D_NO, T.LEG FROM DISTRIBU C JOIN T ON (C.P_NO = T.D_NO) WHERE C.D_NO <> :M"
                             "), S AS ("
                             " SELECT B.O_DNO, SUM(A.D_AMOUNT) AMT, SUM(A.D_QTY * A.D_PV) PV FROM SSOMT B JOIN SSODT A ON (A.D_ONO = B.O_ONO)"
                             " WHERE B.O_USE = '1' AND B.O_JUNGDATE >= :F AND B.O_JUNGDATE <= :T AND B.O_DNO IN (SELECT D_NO FROM T)"
                             " GROUP BY B.O_DNO"
                             "), G AS ("
                             " SELECT T.LEG, SUM(S.AMT) GRPAMT, SUM(S.PV) GRPPV,"
                             " SUM(CASE WHEN T.D_NO = T.LEG THEN S.AMT ELSE 0 END) OWNAMT,"
                             " SUM(CASE WHEN T.D_NO = T.LEG THEN S.PV ELSE 0 END) OWNPV"
                             " FROM T JOIN S ON (S.O_DNO = T.D_NO) GROUP BY T.LEG"
                             ") SELECT H.D_NO, H.D_GUBUN, H.D_JICCODE, H.D_JICNAME, H.D_NAME_H, H.D_CENTER, H.D_CENAME,"
                             " G.OWNAMT, G.OWNPV, G.GRPAMT, G.GRPPV"
                             " FROM G JOIN DISTRIBU H ON (H.D_NO = G.LEG) WHERE G.GRPAMT <> 0 OR G.GRPPV <> 0 ORDER BY H.D_NO"),
                         {{QStringLiteral(":M"), member}, {QStringLiteral(":F"), from}, {QStringLiteral(":T"), to}});
    while (q.next()) {
        QVariantMap r;
        r.insert(QStringLiteral("P_DNO"), q.value(0).toString());
        r.insert(QStringLiteral("P_SNO"), member);
        r.insert(QStringLiteral("D_GUBUN"), q.value(1).toString());
        r.insert(QStringLiteral("D_JICCODE"), q.value(2).toString());
        r.insert(QStringLiteral("D_JICNAME"), q.value(3).toString());
        r.insert(QStringLiteral("D_NAME_H"), q.value(4).toString());
        r.insert(QStringLiteral("D_CENTER"), q.value(5).toString());
        r.insert(QStringLiteral("D_CENAME"), q.value(6).toString());
        r.insert(QStringLiteral("P_SAMT"), q.value(7).toDouble());
        r.insert(QStringLiteral("P_SPV"), q.value(8).toDouble());
        r.insert(QStringLiteral("P_GRPSAMT"), q.value(9).toDouble());
        r.insert(QStringLiteral("P_GRPSPV"), q.value(10).toDouble());
        rows << r;
    }
    return rows;
}

} // namespace Procedures
