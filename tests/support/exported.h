#pragma once
#include "core/sheetreader.h"
#include "kit/exporter.h"

#include <QStringList>
#include <QTemporaryDir>

// Catches what commands export while it lives: the files are written into a
// folder of its own and noted instead of opened.
struct ExportCatch
{
    QTemporaryDir dir;
    QStringList opened;

    ExportCatch()
    {
        Exporter::setExportFolder(dir.path());
        Exporter::setOpener([this](const QString &f) {
            opened << f;
            return true;
        });
    }
    ~ExportCatch() { Exporter::setOpener({}); }
    ExportCatch(const ExportCatch &) = delete;
    ExportCatch &operator=(const ExportCatch &) = delete;

    // The last spreadsheet written, read back.
    Sheet sheet() const { return SheetReader::read(opened.last()); }
};
