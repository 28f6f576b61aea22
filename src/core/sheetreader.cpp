/*
 * Turns a spreadsheet file into a Sheet of text cells, each also carrying a number when its
 * content reads as one. read picks a reader by the file's suffix. For .xlsx and .xlsm the archive
 * is unzipped and its workbook, relationships, shared strings and first sheet are parsed as XML
 * streams. For .xls the freexl library is used. For .csv and .txt the file is decoded as UTF-8
 * with a CP949 fallback and split by a quote-aware loop. All readers store cells through put and
 * report every failure through fail, which throws SheetReadError.
 */
#include "core/sheetreader.h"

#include <QDate>
#include <QFile>
#include <QTime>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <freexl.h>
#include <minizip/unzip.h>

// The widest row gives the count, because each row grows only as far as its last stored cell and
// rows may differ in length; an empty sheet gives 0.
int Sheet::columnCount() const
{
    int n = 0;
    for (const auto &r : rows)
        n = qMax(n, int(r.size()));
    return n;
}

const SheetCell *Sheet::cell(int row, int column) const
{
    // Converts the 1-based arguments to the 0-based storage; a column past that particular row's
    // length yields null, not an empty cell.
    if (row < 1 || row > rows.size() || column < 1 || column > rows.at(row - 1).size())
        return nullptr;
    return &rows.at(row - 1).at(column - 1);
}

QString Sheet::text(int row, int column) const
{
    const SheetCell *c = cell(row, column);
    return c ? c->text : QString();
}

namespace {

// The message joins a fixed lead, the bare file name without its folder and the reason on a
// CRLF-separated line; being noreturn lets read end on it without a return.
[[noreturn]] void fail(const QString &path, const QString &why)
{
    throw SheetReadError(QStringLiteral("엑셀 파일을 읽을 수 없습니다: %1\r\n%2").arg(QFileInfo(path).fileName(), why));
}

void put(Sheet &s, int row, int col, const SheetCell &c)
{
    // Negative positions and positions beyond the .xlsx grid limits are dropped silently, so a
    // stray reference cannot make the vectors grow without bound.
    if (row < 0 || col < 0 || row > 1048576 || col > 16384)
        return;
    // Growing fills gaps with default cells (empty text, not a number), so a cell at (2,3) leaves
    // earlier rows and columns present but empty.
    if (s.rows.size() <= row)
        s.rows.resize(row + 1);
    auto &r = s.rows[row];
    if (r.size() <= col)
        r.resize(col + 1);
    r[col] = c;
}

QString numberText(double v)
{
    // Fifteen significant digits in 'g' form hide binary rounding noise: 0.30000000000000004
    // prints as 0.3, while 1e20 prints in exponent form.
    return QString::number(v, 'g', 15);
}

// ---- xlsx ----

QByteArray unzipEntry(unzFile zip, const QString &name, const QString &path, bool required = true)
{
    // A missing optional entry comes back as an empty array, which the shared-string reader treats
    // as absent.
    if (unzLocateFile(zip, name.toUtf8().constData(), 0) != UNZ_OK) {
        if (required)
            fail(path, QStringLiteral("%1 이(가) 없습니다.").arg(name));
        return {};
    }
    unz_file_info info{};
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        fail(path, QStringLiteral("%1 을(를) 열 수 없습니다.").arg(name));
    // The size in the zip directory is checked before the buffer is allocated from it.
    if (info.uncompressed_size > 512u * 1024 * 1024)
        fail(path, QStringLiteral("%1 이(가) 너무 큽니다.").arg(name));
    QByteArray data;
    data.resize(qsizetype(info.uncompressed_size));
    // An empty entry skips reading; otherwise the whole entry must arrive in one call, and a short
    // read or negative code counts as damage.
    const int n = info.uncompressed_size ? unzReadCurrentFile(zip, data.data(), unsigned(data.size())) : 0;
    unzCloseCurrentFile(zip);
    if (n < 0 || n != data.size())
        fail(path, QStringLiteral("%1 이(가) 손상되었습니다.").arg(name));
    return data;
}

// "B12" -> (11, 1)
bool cellRef(QStringView ref, int *row, int *col)
{
    // Letters form a base-26 number whose digits run 1 to 26 (A=1, Z=26, AA=27), and the remainder
    // must parse as a row of at least 1; without letters or a valid row the outputs stay
    // untouched.
    int c = 0, i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || c == 0 || r < 1)
        return false;
    *row = r - 1;
    *col = c - 1;
    return true;
}

QString resolvePath(const QString &base, const QString &target)
{
    // A leading slash means relative to the package root; otherwise the target is taken relative
    // to base's folder, so "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" and
    // "../x.xml" becomes "x.xml".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = base.split(QLatin1Char('/'));
    parts.removeLast();
    for (const QString &p : target.split(QLatin1Char('/'))) {
        if (p == QLatin1String(".."))
            parts.removeLast();
        else if (p != QLatin1String("."))
            parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace

namespace SheetReader {

Sheet readXlsx(const QString &path)
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        fail(path, QStringLiteral("xlsx(zip) 형식이 아닙니다."));
    // The closer releases the archive on every exit, including the exceptions thrown by fail
    // below.
    struct Closer { unzFile z; ~Closer() { unzClose(z); } } closer{zip};

    // The first sheet of the workbook and where it is stored.
    QString sheetTarget;
    {
        QXmlStreamReader wb(unzipEntry(zip, QStringLiteral("xl/workbook.xml"), path));
        QString rid;
        // Only the first sheet element is used: the loop ends once an id attribute was seen,
        // matched by local name so a prefixed r:id counts.
        while (!wb.atEnd() && rid.isEmpty()) {
            if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute &a : wb.attributes())
                    if (a.name() == QLatin1String("id"))
                        rid = a.value().toString();
            }
        }
        if (wb.hasError())
            fail(path, wb.errorString());
        QXmlStreamReader rels(unzipEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), path));
        while (!rels.atEnd()) {
            if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == QLatin1String("Relationship")
                && rels.attributes().value(QStringLiteral("Id")) == rid)
                sheetTarget = resolvePath(QStringLiteral("xl/workbook.xml"), rels.attributes().value(QStringLiteral("Target")).toString());
        }
        // With no sheet id or no matching relationship, the conventional first-sheet part is
        // tried, and unzipEntry throws if that is absent too.
        if (sheetTarget.isEmpty())
            sheetTarget = QStringLiteral("xl/worksheets/sheet1.xml");
    }

    QStringList shared;
    {
        // Without this table, shared stays empty and every shared-string index later reads as
        // empty text.
        const QByteArray sst = unzipEntry(zip, QStringLiteral("xl/sharedStrings.xml"), path, false);
        QXmlStreamReader x(sst);
        QString current;
        bool inSi = false, inRph = false;
        // Each si becomes one entry in index order; its text joins every t inside it, so rich-text
        // runs concatenate.
        while (!sst.isEmpty() && !x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (x.name() == QLatin1String("si")) {
                    inSi = true;
                    current.clear();
                } else if (x.name() == QLatin1String("rPh")) {
                    inRph = true; // phonetic hints are not part of the text
                } else if (x.name() == QLatin1String("t") && inSi && !inRph) {
                    current += x.readElementText();
                }
            } else if (t == QXmlStreamReader::EndElement) {
                if (x.name() == QLatin1String("si")) {
                    shared << current;
                    inSi = false;
                } else if (x.name() == QLatin1String("rPh")) {
                    inRph = false;
                }
            }
        }
        if (x.hasError())
            fail(path, x.errorString());
    }

    Sheet sheet;
    QXmlStreamReader x(unzipEntry(zip, sheetTarget, path));
    // nextRow and nextCol supply positions for rows and cells whose r attribute is missing or
    // unreadable, counting on from the previous one.
    int row = -1, col = -1, nextRow = 0, nextCol = 0;
    QString type, value, inlineText;
    bool haveValue = false;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            const auto n = x.name();
            if (n == QLatin1String("row")) {
                const QString r = x.attributes().value(QStringLiteral("r")).toString();
                nextRow = r.isEmpty() ? nextRow : r.toInt() - 1;
                nextCol = 0;
            } else if (n == QLatin1String("c")) {
                const auto ref = x.attributes().value(QStringLiteral("r"));
                // A cell's own reference wins; otherwise it takes the next column, so an
                // unreferenced cell after B5 lands at C5, because nextCol follows referenced cells
                // too.
                if (ref.isEmpty() || !cellRef(ref, &row, &col)) {
                    row = nextRow;
                    col = nextCol;
                }
                nextCol = col + 1;
                type = x.attributes().value(QStringLiteral("t")).toString();
                value.clear();
                inlineText.clear();
                // Per-cell state is reset here because v, t and the end of c arrive as separate
                // events.
                haveValue = false;
            } else if (n == QLatin1String("v")) {
                value = x.readElementText();
                haveValue = true;
            } else if (n == QLatin1String("t")) {
                inlineText += x.readElementText();
                haveValue = true;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (x.name() == QLatin1String("row")) {
                ++nextRow;
            } else if (x.name() == QLatin1String("c") && haveValue) {
                SheetCell c;
                // The t attribute picks the reading: s indexes the shared table (out of range
                // gives empty text), b maps "1" to TRUE and anything else to FALSE, str and e keep
                // raw text, and no type or any other type is tried as a number.
                if (type == QLatin1String("s")) {
                    const int i = value.toInt();
                    c.text = i >= 0 && i < shared.size() ? shared.at(i) : QString();
                } else if (type == QLatin1String("inlineStr")) {
                    c.text = inlineText;
                } else if (type == QLatin1String("b")) {
                    c.text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                    c.text = value;
                } else {
                    bool ok = false;
                    c.number = value.toDouble(&ok);
                    c.isNumber = ok;
                    // Text that does not parse as a number keeps its raw form with isNumber false.
                    c.text = ok ? numberText(c.number) : value;
                }
                put(sheet, row, col, c);
            }
        }
    }
    if (x.hasError())
        fail(path, x.errorString());
    return sheet;
}

Sheet readXls(const QString &path)
{
    const void *h = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &h);
    // The closer exists before the result check so any handle the open produced is released, also
    // on the throwing paths below.
    struct Closer { const void *h; ~Closer() { if (h) freexl_close(h); } } closer{h};
    if (rc != FREEXL_OK)
        fail(path, QStringLiteral("xls 형식이 아니거나 손상되었습니다 (코드 %1).").arg(rc));
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK)
        fail(path, QStringLiteral("시트가 없습니다."));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK)
        fail(path, QStringLiteral("시트 크기를 알 수 없습니다."));
    Sheet sheet;
    // Every position within the reported dimensions is queried; unreadable cells and unlisted
    // types are skipped.
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK)
                continue;
            SheetCell cell;
            switch (v.type) {
            case FREEXL_CELL_INT:
                cell.number = v.value.int_value;
                cell.isNumber = true;
                cell.text = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cell.number = v.value.double_value;
                cell.isNumber = true;
                cell.text = numberText(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell.text = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // Dates and times arrive as text; dateTimeCell keeps it and adds the day-number
                // value.
                cell = SheetReader::dateTimeCell(QString::fromUtf8(v.value.text_value));
                break;
            default:
                continue;
            }
            put(sheet, int(r), int(c), cell);
        }
    }
    return sheet;
}

SheetCell dateTimeCell(const QString &text)
{
    SheetCell cell;
    cell.text = text;
    const QString t = text.trimmed();
    // The first space splits a date part from a clock part; without a space the clock part is
    // empty.
    const QString day = t.section(QLatin1Char(' '), 0, 0), clock = t.contains(QLatin1Char(' ')) ? t.section(QLatin1Char(' '), 1) : QString();
    double value = 0;
    bool known = false;
    if (const QDate d = QDate::fromString(day, QStringLiteral("yyyy-MM-dd")); d.isValid()) {
        // E.g. 1900-01-01 gives 2.
        value = double(QDate(1899, 12, 30).daysTo(d)); // the spreadsheets' day 0
        known = true;
    }
    // Without a date the whole text is tried as a time, so "08:30:00" alone works.
    const QString time = known ? clock : t;
    if (!time.isEmpty()) {
        // Two colons select H:mm:ss, otherwise H:mm; "08:30" adds 30600000 / 86400000 = 0.3541667
        // to the day number.
        const QTime tm = QTime::fromString(time, time.count(QLatin1Char(':')) == 2 ? QStringLiteral("H:mm:ss") : QStringLiteral("H:mm"));
        // This also drops a valid date followed by an unreadable clock part, leaving number 0.
        if (!tm.isValid())
            return cell; // no date or time after all: the text alone
        value += tm.msecsSinceStartOfDay() / 86400000.0;
        known = true;
    }
    cell.isNumber = known;
    cell.number = value;
    return cell;
}

Sheet readCsv(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(path, f.errorString());
    QByteArray data = f.readAll();
    QString text;
    // A UTF-8 byte-order mark settles the encoding and is stripped; otherwise strict UTF-8 is
    // tried, and only invalid UTF-8 falls back to CP949.
    if (data.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(data.mid(3));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(data);
        if (utf8.hasError()) {
            QStringDecoder cp949("windows-949");
            text = cp949.decode(data);
            if (cp949.hasError())
                fail(path, QStringLiteral("글자 코드(UTF-8, CP949)를 알 수 없습니다."));
        }
    }
    Sheet sheet;
    int row = 0, col = 0;
    QString field;
    bool quoted = false, any = false;
    // Empty fields are not stored but still advance col, so "a,,c" puts c at column 2; " 12.5 " is
    // a number 12.5 with its untrimmed text kept.
    auto endField = [&] {
        SheetCell c;
        c.text = field;
        bool ok = false;
        const double v = field.trimmed().toDouble(&ok);
        c.isNumber = ok && !field.trimmed().isEmpty();
        c.number = ok ? v : 0;
        if (!field.isEmpty())
            put(sheet, row, col, c);
        field.clear();
        ++col;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        any = true;
        // Inside quotes, commas and line breaks belong to the field and a doubled quote is one
        // quote; text after a closing quote keeps appending, so "ab"c reads as abc.
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char(',')) {
            endField();
        } else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            // CRLF counts as one break, and lone CR or LF also ends a row; an empty line stores
            // nothing but still uses a row number.
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endField();
            ++row;
            col = 0;
            any = false;
        } else {
            field += ch;
        }
    }
    if (quoted)
        fail(path, QStringLiteral("따옴표가 닫히지 않았습니다."));
    // Closes the final field only when text followed the last line break.
    if (any)
        endField();
    return sheet;
}

Sheet read(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        fail(path, QStringLiteral("파일이 없습니다."));
    // The case-insensitive suffix alone picks the reader; the content is not examined first.
    const QString ext = fi.suffix().toLower();
    if (ext == QLatin1String("xlsx") || ext == QLatin1String("xlsm"))
        return readXlsx(path);
    if (ext == QLatin1String("xls"))
        return readXls(path);
    if (ext == QLatin1String("csv") || ext == QLatin1String("txt"))
        return readCsv(path);
    fail(path, QStringLiteral("지원하지 않는 파일 형식입니다 (.xlsx, .xls, .csv)."));
}

} // namespace SheetReader
