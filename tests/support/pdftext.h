#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// The text of each page of a PDF as pdftotext reads it, without blanks
// (spacing is not text in a PDF).
inline QStringList pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('?'));
    text.remove(QChar(0x01)); // how some fonts' blanks come out
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}
