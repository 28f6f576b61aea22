#pragma once
#include "core/searchspec.h"

#include <QStringList>

// The change history (AUDIT_LOG) as a list: by period of the change, table,
// key (its beginning: a document's number finds its lines too), login or
// member number; a center user sees the changes made at the own center.
namespace HistoryLogic {

// Keys: edt_Date1/edt_Date2 (YYYYMMDD), cb_Table (a table name, empty for
// all), edt_Key, edt_User, cb_Center; sort cb_Sort 1 newest first, 2 oldest
// first, 3 by table and key.
SearchSpec searchSpec();
// The tables the history keeps, as the table combo lists them (name, title).
QList<QPair<QString, QString>> tables();

} // namespace HistoryLogic
