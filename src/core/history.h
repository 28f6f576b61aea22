#pragma once
#include <QList>
#include <QString>

// The changed columns of one row of the change history, as the triggers
// write them: COLUMN US old US new RS ..., a value as "=" + its text, no
// value (NULL, or nothing before an insert or after a delete) as nothing.
namespace History {

struct Change
{
    QString column;
    bool hadOld = false, hasNew = false;
    QString oldValue, newValue;
};

QList<Change> parse(const QString &packed);
// A value as people read it: a whole number stored as a float without ".0".
QString shown(const QString &value);
// "COLUMN: old → new" per change (only the new or the old value for a
// registration or a deletion), joined by "; ".
QString summary(const QString &packed);

} // namespace History
