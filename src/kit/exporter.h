#pragma once
#include "core/database.h"
#include "kit/datagrid.h"

#include <QString>
#include <QStringList>
#include <functional>

class QAbstractButton;
class ScreenBase;

// Spreadsheet export: a real .xlsx in the export folder, named after the screen
// caption and the time, then opened with the desktop's spreadsheet program.
namespace Exporter {

// Folder of the exports (default: the user's documents folder).
void setExportFolder(const QString &folder);
QString exportFolder();
// How a finished file is opened (default: the desktop's default application).
void setOpener(std::function<bool(const QString &file)> opener);
// The file the last successful export wrote.
QString lastFile();
// Opens a finished file of another kind (a picture) as an export is opened;
// false when nothing could open it.
bool openExported(const QString &file);
// An export starts: nothing said about it yet.
void beginExport();
// The one message of a finished export ("엑셀로 변환되었습니다.", with the
// file's place when nothing could open it).
QString doneMessage();

// A header band over several columns of a banded grid.
using Band = DataGrid::Band;

// Each returns true when the workbook was written; failures are told to the user.
bool ExportGridToExcel(DataGrid *grid, const QString &progressText, const QString &caption);
bool ExportUnboundViewToExcel(DataGrid *grid, const QString &progressText, const QString &caption);
bool ExportQueryToExcel(const Connection &c, const QString &sql, const Params &params, const QString &progressText,
                        const QString &caption);
bool ExportWholeGridToExcel(DataGrid *grid, const QList<Band> &bands, const QString &caption);

// The "엑셀(F8)" button of a screen: the export right, the empty-list message,
// the button disabled while it runs and the result message.
void runExportButton(ScreenBase *screen, DataGrid *grid, QAbstractButton *button, bool unbound = false);

} // namespace Exporter
