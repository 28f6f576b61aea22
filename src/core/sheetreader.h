#pragma once
#include <QString>
#include <QVector>
#include <stdexcept>

// The cells of the first (active) sheet of a spreadsheet file: .xlsx, .xls or
// .csv (UTF-8 or CP949). Each cell comes as text and, when it holds a number,
// also as that number (a time of day arrives as a day fraction).
struct SheetCell
{
    QString text;
    double number = 0;
    bool isNumber = false;
};

struct Sheet
{
    QVector<QVector<SheetCell>> rows; // rows[r][c], 0-based, the used range from A1
    int columnCount() const;
    // Text of a cell by 1-based row and column; empty outside the sheet.
    QString text(int row, int column) const;
    const SheetCell *cell(int row, int column) const;
};

class SheetReadError : public std::runtime_error
{
public:
    explicit SheetReadError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

namespace SheetReader {
// Reads the first sheet; a damaged or unsupported file throws SheetReadError naming the file.
Sheet read(const QString &path);
Sheet readXlsx(const QString &path);
Sheet readXls(const QString &path);
Sheet readCsv(const QString &path);
// A date, time or date-and-time cell as the .xls library hands it
// ("2026-01-05", "08:30:00", "2026-01-05 08:30:00"): the text kept, the
// value as a spreadsheet's day number with its fraction of a day, so that a
// time column reads the same as from an .xlsx file.
SheetCell dateTimeCell(const QString &text);
} // namespace SheetReader
