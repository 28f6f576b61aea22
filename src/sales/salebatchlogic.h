#pragma once
#include "core/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The commands over ticked sales of 판매승인 and 영수증출력, without widgets:
// approval and its withdrawal, the print buffer of the purchase statement,
// the printed mark.
namespace SaleBatch {

// A row of a sale grid as the commands see it: the sale number, its tick and
// its mark (승인 or 출력, "Y" when set).
struct Row
{
    QString ono;
    bool ticked = false;
    QString mark;
};

// The sales a command acts on, in grid order: ticked rows with a number whose
// mark is "Y" (`marked`) or is not.
QStringList targets(const QList<Row> &rows, bool marked);

// 승인 (`approve`: O_USE "1") or its withdrawal ("0"), O_OKUSER the user, for
// every sale in one transaction; a sale deleted meanwhile stops it with
// "[number] 판매가 삭제되었습니다." and nothing is changed.
void setApproval(Connection &c, const QStringList &onos, bool approve, const QString &user);

// This workstation's key in PRN_BUFFER: the user number and the local address.
QString bufferKey();

// Fills the buffer of `key` with the sales in print order (P_SN 1, 2, ...) in
// one transaction and reads back the statement's rows: one per sale still
// there, with its center's particulars (C_CO_*). The numbers of sales deleted
// meanwhile go to `gone` and are left out.
QList<QVariantMap> fillBuffer(Connection &c, const QString &key, const QStringList &onos, QStringList *gone);

// Replaces the buffer of `key` with the documents in print order (P_SN 1,
// 2, ...), inside the caller's transaction.
void writeBuffer(const Connection &c, const QString &key, const QStringList &onos);

// The lines of a document on the statement: D_GNAME_F, G_VOLUME, UNITNM
// (code group "72"), D_QTY, D_PRICE, D_AMOUNT; from the sale's lines unless
// another lines table (ORDER_D, ORDER_D2) is named.
QList<QVariantMap> statementLines(const Connection &c, const QString &ono, const QString &linesTable = QStringLiteral("SSODT"));

// After the preview: marks the sales this client buffered printed and takes
// them out of the buffer, in one transaction (another client of the same user
// on the same machine shares the key; its rows are left alone).
void markPrinted(Connection &c, const QString &key, const QStringList &onos);

// 취소: takes the printed mark off the sales, in one transaction.
void clearPrinted(Connection &c, const QStringList &onos);

} // namespace SaleBatch
