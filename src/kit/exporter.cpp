/*
 * Writes the rows of a grid, or of a query, to a new .xlsx file with libxlsxwriter and opens the
 * file. Each export opens a SheetWriter in the export folder and declares the visible columns with
 * their number formats. It then writes a header row and the rows, from the search's stream, the
 * grid's own rows or a direct query. A footer row follows when any column has a footer, and
 * finally the widths are fitted and the file is closed. The namespace globals carry state between
 * calls: beginExport() resets whether the user was already told something and which file could not
 * be opened, so runExportButton() can decide whether to add its own message.
 */
#include "kit/exporter.h"

#include "kit/failure.h"

#include "kit/datagrid.h"
#include "core/helpers.h"
#include "kit/msgbox.h"
#include "core/pgstream.h"
#include "core/querymodel.h"
#include "core/totals.h"
#include "kit/screen.h"
#include "kit/showmsg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <xlsxwriter.h>

namespace Exporter {

namespace {

// An empty value means the documents folder (see exportFolder()).
QString g_folder;
// The last finished file handed to the opener, whether or not it opened.
QString g_lastFile;
// When set, it replaces Helpers::ShellOpen for finished files and returns whether the file was
// opened.
std::function<bool(const QString &)> g_opener;
// The last file nothing could open (its place goes into the one message).
QString g_unopened;
// Something was already said about the export under way.
bool g_told = false;

// Header and content look of the grids.
constexpr lxw_color_t kHeaderBg = 0x4EB1DA;
constexpr lxw_color_t kHeaderFg = 0xFFFFFF;
const char *kFont = "NanumGothic";

bool isNumberFormat(const QString &format)
{
    // A format counts as numeric when it contains '#' or starts with '0'. "#,##0" and "0.00" do;
    // "9999/99/99", "999-999" and "" do not.
    return !format.isEmpty() && (format.contains(QLatin1Char('#')) || format.startsWith(QLatin1Char('0')));
}

// "#,##0 건" style formats: Excel needs the literal text quoted.
QByteArray excelFormat(const QString &format)
{
    // Example: "#,##0 건" gives group 1 "#,##0" and group 3 " 건", so the result is #,##0" 건".
    // "#,##0.00" has an empty group 3 and passes unchanged. Quotes in the suffix are dropped so
    // that they cannot break the added pair.
    static const QRegularExpression numeric(QStringLiteral("^([#0,]+(\\.0+)?)(.*)$"));
    const auto m = numeric.match(format);
    if (!m.hasMatch() || m.captured(3).isEmpty())
        return format.toUtf8();
    QString suffix = m.captured(3);
    suffix.replace(QLatin1Char('"'), QString());
    return (m.captured(1) + QStringLiteral("\"") + suffix + QStringLiteral("\"")).toUtf8();
}

lxw_format *cellFormat(lxw_workbook *wb, const QByteArray &numFormat, Qt::Alignment align, bool header)
{
    // A new format object on every call; exports reach it only through SheetWriter::format(),
    // which keeps one object per look.
    lxw_format *f = workbook_add_format(wb);
    format_set_font_name(f, kFont);
    format_set_font_size(f, 10);
    format_set_border(f, LXW_BORDER_THIN);
    if (!numFormat.isEmpty())
        format_set_num_format(f, numFormat.constData());
    // Right alignment wins over centre and anything else is left; vertical centring is added in
    // every case.
    if (align & Qt::AlignRight)
        format_set_align(f, LXW_ALIGN_RIGHT);
    else if (align & Qt::AlignHCenter)
        format_set_align(f, LXW_ALIGN_CENTER);
    else
        format_set_align(f, LXW_ALIGN_LEFT);
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    if (header) {
        format_set_bg_color(f, kHeaderBg);
        format_set_font_color(f, kHeaderFg);
        format_set_bold(f);
    }
    return f;
}

// Display width of a text in spreadsheet character units (Hangul counts two).
int textWidth(const QString &s)
{
    // Example: "합계 12" counts 2 + 2 + 1 + 1 + 1 = 7.
    int w = 0;
    for (QChar c : s)
        w += c.unicode() < 0x80 ? 1 : 2;
    return w;
}

QString safeName(const QString &caption)
{
    QString s = caption;
    // Each run of characters a file name cannot hold, or of whitespace, becomes one "_": "월 매출/집계"
    // gives "월_매출_집계".
    static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|\\s]+"));
    s.replace(bad, QStringLiteral("_"));
    return s.isEmpty() ? QStringLiteral("export") : s;
}

QString newFilePath(const QString &caption)
{
    // The stamp goes down to the millisecond, so two exports of the same screen get different
    // names.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"));
    return QDir(exportFolder()).filePath(QStringLiteral("%1_%2.xlsx").arg(safeName(caption), stamp));
}

// One sheet being written: columns with their formats, widths fitted at the end.
class SheetWriter
{
public:
    struct Col
    {
        QString caption;
        bool number = false;
        QString rewrite; // a format that turns the stored text into the shown one
        lxw_format *header = nullptr;
        lxw_format *content = nullptr;
        int width = 4;
    };

    SheetWriter(const QString &path, const QString &caption) : m_path(path), m_caption(caption)
    {
        // With constant_memory, libxlsxwriter writes each row out to a temporary file in tmpdir,
        // so rows must be written in increasing order. m_tmp keeps the bytes that opt.tmpdir
        // points at alive for the workbook's life. zip64 lets large files be written.
        lxw_workbook_options opt{};
        opt.constant_memory = LXW_TRUE;
        const QByteArray tmp = QFile::encodeName(QDir::tempPath());
        m_tmp = tmp;
        opt.tmpdir = m_tmp.data();
        opt.use_zip64 = LXW_TRUE;
        m_wb = workbook_new_opt(QFile::encodeName(path).constData(), &opt);
        if (m_wb)
            m_ws = workbook_add_worksheet(m_wb, nullptr);
    }
    ~SheetWriter()
    {
        if (m_wb) {
            // finish() clears m_wb, so a workbook that closed properly is neither closed again nor
            // removed here.
            workbook_close(m_wb); // only after a failure: the file is removed below
            QFile::remove(m_path);
        }
    }
    bool ok() const { return m_wb && m_ws; }
    const QString &path() const { return m_path; }
    lxw_workbook *workbook() const { return m_wb; }
    lxw_worksheet *sheet() const { return m_ws; }

    // `rewrite`: a text format applied to every value (the resident
    // number's digits after the seventh hidden, the history's changes)
    void addColumn(const QString &caption, bool number, const QByteArray &numFormat, Qt::Alignment align, const QString &rewrite = {})
    {
        Col c;
        c.rewrite = rewrite;
        c.caption = caption;
        c.number = number;
        c.header = format(QByteArray(), Qt::AlignCenter, true);
        c.content = format(numFormat, align, false);
        // The width starts from the caption, at least 4 units, and grows with each cell written in
        // the column.
        c.width = qMax(4, textWidth(caption));
        m_cols << c;
    }
    const QList<Col> &columns() const { return m_cols; }

    void writeHeader(lxw_row_t row)
    {
        for (int i = 0; i < m_cols.size(); ++i)
            worksheet_write_string(m_ws, row, lxw_col_t(i), m_cols.at(i).caption.toUtf8().constData(), m_cols.at(i).header);
    }

    void writeCell(lxw_row_t row, int col, const QVariant &v)
    {
        Col &c = m_cols[col];
        // A null value becomes a blank cell with the column's look, so the borders run on
        // unbroken.
        if (v.isNull()) {
            worksheet_write_blank(m_ws, row, lxw_col_t(col), c.content);
            return;
        }
        // A number column writes a number only when the value converts to one; otherwise the value
        // falls through and is written as text.
        if (c.number) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (ok) {
                worksheet_write_number(m_ws, row, lxw_col_t(col), d, c.content);
                c.width = qMax(c.width, numberWidth(d));
                return;
            }
        }
        // A rewriting column goes through formatCell(), so the file holds the same text the grid
        // shows.
        const QByteArray u = (c.rewrite.isEmpty() ? v.toString() : formatCell(v, c.rewrite)).toUtf8();
        if (u.isEmpty()) {
            worksheet_write_blank(m_ws, row, lxw_col_t(col), c.content);
            return;
        }
        worksheet_write_string(m_ws, row, lxw_col_t(col), u.constData(), c.content);
        c.width = qMax(c.width, utf8Width(u));
    }

    // Width of "#,##0" digits with separators, without making the text.
    static int numberWidth(double d)
    {
        // Example: -1234567 has 7 digits, (7 - 1) / 3 = 2 separators and a sign, so the width is
        // 10. Decimals are not counted, and the count stops at 20 digits.
        double a = d < 0 ? -d : d;
        int digits = 1;
        while (a >= 10 && digits < 20) {
            a /= 10;
            ++digits;
        }
        return digits + (digits - 1) / 3 + (d < 0 ? 1 : 0);
    }

    // Display width from UTF-8: ASCII counts one, every other character two.
    static int utf8Width(const QByteArray &u)
    {
        // A lead byte (0xC0 and above) counts two and a continuation byte counts nothing, so each
        // multi-byte character counts two once.
        int w = 0;
        for (char ch : u) {
            const auto b = static_cast<unsigned char>(ch);
            if (b < 0x80)
                ++w;
            else if (b >= 0xC0)
                w += 2;
        }
        return w;
    }

    void writeFooter(lxw_row_t row, const QStringList &texts)
    {
        for (int i = 0; i < m_cols.size(); ++i) {
            // texts.value(i) gives an empty text past the list's end, so a short list leaves the
            // remaining footer cells blank.
            const QString t = texts.value(i);
            if (t.isEmpty())
                worksheet_write_blank(m_ws, row, lxw_col_t(i), m_footer(i));
            else
                worksheet_write_string(m_ws, row, lxw_col_t(i), t.toUtf8().constData(), m_footer(i));
        }
    }

    // Fits the widths, writes and closes the file; false after telling the user.
    bool finish()
    {
        // Each width gets two units of padding and is capped at 60.
        for (int i = 0; i < m_cols.size(); ++i)
            worksheet_set_column(m_ws, lxw_col_t(i), lxw_col_t(i), qMin(60, m_cols.at(i).width + 2), nullptr);
        const lxw_error err = workbook_close(m_wb);
        // Cleared before the error check, so the destructor never closes the workbook a second
        // time.
        m_wb = nullptr;
        if (err != LXW_NO_ERROR) {
            QFile::remove(m_path);
            MsgBox::error(QStringLiteral("엑셀 파일을 저장할 수 없습니다: %1\r\n%2")
                              .arg(QFileInfo(m_path).absolutePath(), QString::fromUtf8(lxw_strerror(err))),
                          m_caption);
            return false;
        }
        return true;
    }

    // One format object per distinct look: libxlsxwriter looks a duplicate
    // format up by hashing it again on every cell written with it.
    lxw_format *format(const QByteArray &numFormat, Qt::Alignment align, bool header)
    {
        // The key is the number format, the alignment flags as a number, and "|h" for a header or
        // "|c" for content; equal keys share one format object.
        const QByteArray key = numFormat + '|' + QByteArray::number(int(align)) + QByteArray(header ? "|h" : "|c");
        lxw_format *&f = m_formats[key];
        if (!f)
            f = cellFormat(m_wb, numFormat, align, header);
        return f;
    }

private:
    lxw_format *m_footer(int col)
    {
        // Footer cells are right-aligned under number columns and centred under the others, with
        // no number format.
        return format(QByteArray(), m_cols.at(col).number ? Qt::AlignRight : Qt::AlignCenter, false);
    }

    QString m_path, m_caption;
    QByteArray m_tmp;
    lxw_workbook *m_wb = nullptr;
    lxw_worksheet *m_ws = nullptr;
    QList<Col> m_cols;
    QHash<QByteArray, lxw_format *> m_formats;
};

// "조회를 하지 않았습니다.": the list was never searched or has nothing to read.
bool nothingToRead(const QString &caption)
{
    // Sets g_told, so runExportButton() does not add a second message.
    g_told = true;
    MsgBox::show(QStringLiteral("조회를 하지 않았습니다."), caption, MsgBox::Ok);
    return false;
}

// Prepares the folder and the writer; false after telling the user.
std::unique_ptr<SheetWriter> openWriter(const QString &caption)
{
    const QString folder = exportFolder();
    // mkpath creates any missing parent folders; the folder must also be writable before any file
    // is made there.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable()) {
        g_told = true;
        MsgBox::error(QStringLiteral("엑셀 파일을 저장할 폴더에 쓸 수 없습니다: %1").arg(folder), caption);
        return nullptr;
    }
    auto w = std::make_unique<SheetWriter>(newFilePath(caption), caption);
    if (!w->ok()) {
        g_told = true;
        MsgBox::error(QStringLiteral("엑셀 파일을 만들 수 없습니다: %1").arg(folder), caption);
        return nullptr;
    }
    return w;
}

// Opens the finished file; when nothing can open it the user learns where it is.
void openFile(const QString &file, const QString &caption)
{
    Q_UNUSED(caption);
    g_lastFile = file;
    // Without an opener set, Helpers::ShellOpen opens the file; a file that did not open is kept
    // for doneMessage().
    const bool opened = g_opener ? g_opener(file) : Helpers::ShellOpen(file);
    g_unopened = opened ? QString() : file;
}

struct Progress
{
    // The total is at least 1, so step() never divides by zero on an empty result.
    explicit Progress(const QString &text, qint64 total) : total(qMax<qint64>(1, total))
    {
        FormShowMsg::instance()->start(text);
    }
    ~Progress() { close(); }
    // The notice goes before any message the export shows.
    void close()
    {
        if (!closed)
            FormShowMsg::instance()->finish();
        closed = true;
    }
    void step(qint64 done)
    {
        // Example: 2048 rows done of 10000 gives 20; the notice is updated only when the
        // percentage changes.
        const int pct = int(done * 100 / total);
        if (pct != last) {
            last = pct;
            FormShowMsg::instance()->progress(pct);
        }
    }
    qint64 total;
    int last = -1;
    bool closed = false;
};

// The visible declared columns of a grid, in order.
QList<int> visibleColumns(DataGrid *grid)
{
    QList<int> out;
    // Tick columns are left out, as hidden ones are.
    for (int i = 0; i < grid->columns().size(); ++i)
        if (grid->columns().at(i).visible && !grid->columns().at(i).tick)
            out << i;
    return out;
}

// Declares the visible columns on the sheet: text columns "@", number columns
// with their display format, or "#,##0" for an unbound view.
QList<int> declareColumns(SheetWriter &w, DataGrid *grid, bool plainThousands)
{
    const QList<int> cols = visibleColumns(grid);
    for (int i : cols) {
        const GridColumn &c = grid->columns().at(i);
        const bool number = isNumberFormat(c.format);
        // Text columns get "@". An unbound grid's number columns all get "#,##0"; other grids
        // convert their own display format through excelFormat().
        const QByteArray format = !number ? QByteArray("@") : plainThousands ? QByteArray("#,##0") : excelFormat(c.format);
        // The rewrite is passed only for formats that rewriteText() accepts, so the resident
        // number and the changes columns are written as the grid shows them.
        w.addColumn(c.caption, number, format, c.align, GridColumn::rewritesText(c.format) ? c.format : QString());
    }
    return cols;
}

// Index of each declared column's field in a result's fields (-1 when absent).
QList<int> fieldIndexes(DataGrid *grid, const QList<int> &cols, const QStringList &fields)
{
    QList<int> out;
    for (int i : cols) {
        int fi = -1;
        // Fields are compared without regard to case and the first match wins; a declared field
        // missing from the result gives -1, which writes blank cells.
        for (int k = 0; k < fields.size() && fi < 0; ++k)
            if (fields.at(k).compare(grid->columns().at(i).field, Qt::CaseInsensitive) == 0)
                fi = k;
        out << fi;
    }
    return out;
}

QStringList footerTexts(DataGrid *grid, const QList<int> &cols)
{
    // Waits for the totals first, since a search's totals may still be on their way.
    grid->ensureFooter();
    QStringList out;
    bool any = false;
    for (int i : cols) {
        out << grid->footerText(i);
        any |= !out.last().isEmpty();
    }
    // When every column's footer text is empty, an empty list comes back and no footer row is
    // written.
    return any ? out : QStringList();
}

// Restores the spelling of a column alias that the server folded to lower case.
QString aliasAsWritten(const QString &sql, const QString &field)
{
    // Example: for the field "d_idno" and a statement containing "AS D_IDNO", the result is
    // "D_IDNO". The first whole-word match anywhere in the statement is taken.
    const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(field)),
                                  QRegularExpression::CaseInsensitiveOption);
    const auto m = word.match(sql);
    return m.hasMatch() ? m.captured(0) : field;
}

} // namespace

void setExportFolder(const QString &folder) { g_folder = folder; }

QString exportFolder()
{
    // An unset folder falls back to the user's documents location.
    return g_folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : g_folder;
}

void setOpener(std::function<bool(const QString &)> opener) { g_opener = std::move(opener); }

void beginExport()
{
    // Called at the start of each export, so that a message or an unopened file from an earlier
    // export does not change this one's closing message.
    g_told = false;
    g_unopened.clear();
}

QString doneMessage()
{
    // A file that could not be opened adds its place to the same success message.
    if (g_unopened.isEmpty())
        return QStringLiteral("엑셀로 변환되었습니다.");
    return QStringLiteral("엑셀로 변환되었습니다.\r\n엑셀 파일을 열 프로그램이 없어 파일로 저장했습니다:\r\n%1").arg(g_unopened);
}
QString lastFile() { return g_lastFile; }

bool openExported(const QString &file)
{
    openFile(file, QString());
    // True when the file was opened.
    return g_unopened.isEmpty();
}

bool ExportGridToExcel(DataGrid *grid, const QString &progressText, const QString &caption)
{
    LazyQueryModel *m = grid ? grid->queryModel() : nullptr;
    // Only a search's model can be streamed; a grid without one, or whose model has no statement
    // yet, is told that nothing was searched.
    if (!m || m->sql().isEmpty()) {
        return nothingToRead(caption);
    }
    auto w = openWriter(caption);
    if (!w)
        return false;
    const QList<int> cols = declareColumns(*w, grid, false);
    const QList<int> fieldIndex = fieldIndexes(grid, cols, m->fieldNames());
    // The count from totals({}) only scales the progress notice.
    const qint64 total = m->totals({}).count;
    Progress progress(progressText, total);
    w->writeHeader(0);
    lxw_row_t row = 1;
    // Each row's values come in result-field order; fieldIndex picks out the declared columns, and
    // row 0 is left for the header.
    m->streamAll([&](const QVector<QVariant> &values) {
        for (int k = 0; k < fieldIndex.size(); ++k)
            w->writeCell(row, k, fieldIndex.at(k) >= 0 ? values.at(fieldIndex.at(k)) : QVariant());
        ++row;
        // The progress is updated once every 1024 rows.
        if ((row & 1023) == 0)
            progress.step(row - 1);
        return true;
    });
    // row is now the first free row, just below the last data row, where the footer goes.
    const QStringList footer = footerTexts(grid, cols);
    if (!footer.isEmpty())
        w->writeFooter(row, footer);
    progress.step(total);
    // The notice is closed before finish(), so that any error message appears without it.
    progress.close();
    if (!w->finish())
        return false;
    openFile(w->path(), caption);
    return true;
}

bool ExportUnboundViewToExcel(DataGrid *grid, const QString &progressText, const QString &caption)
{
    const QAbstractItemModel *m = grid ? grid->sourceModel() : nullptr;
    if (!m || grid->rowCount() == 0) {
        return nothingToRead(caption);
    }
    auto w = openWriter(caption);
    if (!w)
        return false;
    // Here plainThousands is true: every number column is written as "#,##0", whatever its
    // declared format.
    const QList<int> cols = declareColumns(*w, grid, true);
    const int rows = grid->rowCount();
    Progress progress(progressText, rows);
    w->writeHeader(0);
    for (int r = 0; r < rows; ++r) {
        // Values are read through grid->value() by field, row by row.
        for (int k = 0; k < cols.size(); ++k)
            w->writeCell(lxw_row_t(r + 1), k, grid->value(r, grid->columns().at(cols.at(k)).field));
        // The progress is updated at rows 0, 1024, 2048 and so on.
        if ((r & 1023) == 0)
            progress.step(r);
    }
    const QStringList footer = footerTexts(grid, cols);
    if (!footer.isEmpty())
        w->writeFooter(lxw_row_t(rows + 1), footer);
    progress.close();
    if (!w->finish())
        return false;
    openFile(w->path(), caption);
    return true;
}

bool ExportQueryToExcel(const Connection &c, const QString &sql, const Params &params, const QString &progressText,
                        const QString &caption)
{
    if (sql.isEmpty() || !c.isOpen()) {
        return nothingToRead(caption);
    }
    auto w = openWriter(caption);
    if (!w)
        return false;
    // The count is taken before the statement runs and is only used for the progress.
    const qint64 total = computeTotals(c, sql, params, {}).count;
    QSqlQuery q = c.exec(sql, params);
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QMetaType::Type t = QMetaType::Type(rec.field(i).metaType().id());
        const bool floating = t == QMetaType::Double || t == QMetaType::Float;
        // Integer and floating-point fields are numbers; every other type is written as text.
        const bool number = floating || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt
            || t == QMetaType::ULongLong;
        // text columns keep leading zeros; floating-point ones show their decimals
        const QByteArray format = floating ? QByteArray("#,##0.00") : number ? QByteArray() : QByteArray("@");
        // a statement written out whole still hides the members' resident numbers
        const bool residentNo = rec.fieldName(i).compare(QLatin1String("D_IDNO"), Qt::CaseInsensitive) == 0;
        // The server's field name may be folded to lower case, so the header takes its spelling
        // from the statement.
        w->addColumn(aliasAsWritten(sql, rec.fieldName(i)), number, format, number ? Qt::AlignRight : Qt::AlignLeft,
                     residentNo ? QString::fromLatin1(GridColumn::kResidentNo) : QString());
    }
    w->writeHeader(0);
    Progress progress(progressText, total);
    lxw_row_t row = 1;
    while (q.next()) {
        for (int i = 0; i < rec.count(); ++i)
            w->writeCell(row, i, q.value(i));
        ++row;
        // The progress is updated once every 256 rows.
        if ((row & 255) == 0)
            progress.step(row - 1);
    }
    progress.step(total);
    progress.close();
    if (!w->finish())
        return false;
    openFile(w->path(), caption);
    return true;
}

bool ExportWholeGridToExcel(DataGrid *grid, const QList<Band> &bands, const QString &caption)
{
    if (!grid || !grid->sourceModel()) {
        return nothingToRead(caption);
    }
    auto w = openWriter(caption);
    if (!w)
        return false;
    const QList<int> cols = declareColumns(*w, grid, false);
    // Band captions over their columns, merged, above the column captions.
    lxw_row_t row = 0;
    if (!bands.isEmpty()) {
        lxw_format *bandFormat = w->format(QByteArray(), Qt::AlignCenter, true);
        for (const Band &b : bands) {
            // Band limits are indexes of declared columns and are mapped to sheet columns through
            // the visible list. Example: with visible columns [0, 2, 3], a band from 2 to 3 is
            // merged over sheet columns 1 to 2. A band with a hidden end is skipped.
            const int first = int(cols.indexOf(b.firstColumn)), last = int(cols.indexOf(b.lastColumn));
            if (first < 0 || last < first)
                continue;
            const QByteArray text = b.caption.toUtf8();
            if (first == last)
                worksheet_write_string(w->sheet(), 0, lxw_col_t(first), text.constData(), bandFormat);
            else
                worksheet_merge_range(w->sheet(), 0, lxw_col_t(first), 0, lxw_col_t(last), text.constData(), bandFormat);
        }
        // With bands on row 0, the column captions move down to row 1.
        row = 1;
    }
    // The header takes the current row and data starts on the row after it.
    w->writeHeader(row++);
    auto writeRow = [&](const QVector<QVariant> &values, const QList<int> &index) {
        for (int k = 0; k < index.size(); ++k)
            w->writeCell(row, k, index.at(k) >= 0 ? values.at(index.at(k)) : QVariant());
        ++row;
    };
    if (LazyQueryModel *m = grid->queryModel()) {
        const QList<int> index = fieldIndexes(grid, cols, m->fieldNames());
        m->streamAll([&](const QVector<QVariant> &values) {
            writeRow(values, index);
            return true;
        });
    } else {
        // The values gathered below are already in visible-column order, so the index is the
        // identity.
        QList<int> index;
        for (int k = 0; k < cols.size(); ++k)
            index << k;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QVector<QVariant> values;
            for (int i : cols)
                values << grid->value(r, grid->columns().at(i).field);
            writeRow(values, index);
        }
    }
    const QStringList footer = footerTexts(grid, cols);
    if (!footer.isEmpty())
        w->writeFooter(row, footer);
    if (!w->finish())
        return false;
    openFile(w->path(), caption);
    return true;
}

void runExportButton(ScreenBase *screen, DataGrid *grid, QAbstractButton *button, bool unbound)
{
    // Without the export right, nothing happens.
    if (!screen->checkRight(Right::Export))
        return;
    // A search grid needs a statement and an unbound grid needs a model; in both cases an empty
    // grid is refused.
    const bool open = unbound ? grid->sourceModel() != nullptr : (grid->queryModel() && !grid->queryModel()->sql().isEmpty());
    if (!open || grid->rowCount() == 0) {
        MsgBox::info(QStringLiteral("변환할 자료가 없습니다."), screen->caption());
        return;
    }
    // The button stays disabled while the export runs and is enabled again at the end, whatever
    // the result.
    if (button)
        button->setEnabled(false);
    bool ok = false;
    beginExport();
    // attempt() returns a Failure when the export does not complete; the empty text is passed as
    // its prefix.
    const auto failed = attempt(
        [&] {
            const QString text = QStringLiteral("엑셀로 변환 중...");
            // a banded grid goes whole, its bands over its columns
            ok = unbound                     ? ExportUnboundViewToExcel(grid, text, screen->caption())
                 : !grid->bands().isEmpty() ? ExportWholeGridToExcel(grid, grid->bands(), screen->caption())
                                            : ExportGridToExcel(grid, text, screen->caption());
        },
        QString());
    // one message: the result, or what went wrong when nothing was said yet
    if (failed)
        failed->show(screen->caption());
    else if (ok)
        MsgBox::info(doneMessage(), screen->caption());
    else if (!g_told)
        MsgBox::warn(QStringLiteral("엑셀로 변환하는데 실패하였습니다."), screen->caption());
    if (button)
        button->setEnabled(true);
}

} // namespace Exporter
