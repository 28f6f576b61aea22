#pragma once
#include "core/sheetreader.h"
#include "kit/exporter.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

// The spreadsheets a command writes, read back: written into a folder of the
// test's own and caught instead of opened. Empty when nothing was written.
inline QList<Sheet> exportedSheets(const std::function<void()> &command)
{
    QTemporaryDir dir;
    Exporter::setExportFolder(dir.path());
    QStringList opened;
    Exporter::setOpener([&](const QString &f) {
        opened << f;
        return true;
    });
    command();
    Exporter::setOpener({});
    QList<Sheet> out;
    for (const QString &f : std::as_const(opened))
        out << SheetReader::read(f);
    return out;
}
