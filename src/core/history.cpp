#include "core/history.h"

#include <QRegularExpression>
#include <QStringList>

namespace History {

QList<Change> parse(const QString &packed)
{
    QList<Change> out;
    for (const QString &entry : packed.split(QChar(0x1e), Qt::SkipEmptyParts)) {
        const QStringList f = entry.split(QChar(0x1f));
        if (f.size() != 3)
            continue;
        Change c;
        c.column = f.at(0);
        c.hadOld = f.at(1).startsWith(QLatin1Char('='));
        c.hasNew = f.at(2).startsWith(QLatin1Char('='));
        c.oldValue = c.hadOld ? f.at(1).mid(1) : QString();
        c.newValue = c.hasNew ? f.at(2).mid(1) : QString();
        out << c;
    }
    return out;
}

QString shown(const QString &value)
{
    static const QRegularExpression wholeFloat(QStringLiteral("^-?\\d+\\.0$"));
    if (wholeFloat.match(value).hasMatch())
        return value.chopped(2);
    return value;
}

QString summary(const QString &packed)
{
    QStringList parts;
    for (const Change &c : parse(packed)) {
        if (c.hadOld && c.hasNew)
            parts << QStringLiteral("%1: %2 → %3").arg(c.column, shown(c.oldValue), shown(c.newValue));
        else if (c.hasNew)
            parts << QStringLiteral("%1: → %2").arg(c.column, shown(c.newValue));
        else if (c.hadOld)
            parts << QStringLiteral("%1: %2 →").arg(c.column, shown(c.oldValue));
        else
            parts << QStringLiteral("%1: →").arg(c.column);
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace History
