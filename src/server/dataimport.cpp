/*
 * Loads a folder of TABLE.csv files into empty tables in one transaction, and exports tables back
 * to CSV. importFolder matches each file to a schema table, puts header tables before line tables,
 * and checks that the database is set up and every target table is empty. Loader then reads each
 * file and checks each row: its values, repeated keys or unique values, and whether a line names a
 * header that exists. Rows are inserted only while nothing has been refused anywhere. If all
 * passes, identity columns, counters and stock checks follow before the commit; otherwise
 * everything is rolled back.
 */
#include "dataimport.h"

#include "bulkinsert.h"
#include "core/cp949.h"
#include "core/csvreader.h"
#include "core/database.h"
#include "schema/schema.h"
#include "stockmovement.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace DataImport {

namespace {

// Lines that must have their document: the line's column and the header table.
struct Parent
{
    const char *table, *column, *parent;
};
// Each entry gives a line table, its column that holds the document number, and the header table
// whose single key that number must match.
constexpr Parent kParents[] = {
    {"SSODT", "D_ONO", "SSOMT"},        {"SSODTADDR", "SD_ONO", "SSOMT"},   {"SSOCT", "C_ONO", "SSOMT"},
    {"ORDER_D", "D_ONO", "ORDER_M"},    {"ORDER_D2", "D_ONO", "ORDER_M"},   {"ORDER_DADDR", "SD_ONO", "ORDER_M"},
    {"ORDER_PAY", "C_ONO", "ORDER_M"},  {"TCHULGOD", "E_ONO", "TCHULGOH"},  {"TCHULGOD2", "E_ONO", "TCHULGOH"},
    {"TBANPUMD", "F_ONO", "TBANPUMH"},  {"TDAECHAI2", "T_ONO", "TDAECHAIH"}, {"TORDERD", "E_ONO", "TORDERH"},
};

// Header tables are loaded first and keep their keys for later line files.
bool isParent(const QString &table)
{
    for (const Parent &p : kParents)
        if (table == QLatin1String(p.parent))
            return true;
    return false;
}

// Running numbers of documents: kind, table, number column, the number's
// length, where its day YYMMDD starts (from 1), where its running part
// starts and how long it is.
struct Counter
{
    const char *kind, *table, *column;
    int length, day, run, runLength;
};
// For SA, O_ONO has 10 characters: the day is characters 1–6 and the running part is 7–10. For BK,
// 17 characters: the day starts at 3 and 9 running digits start at 9.
constexpr Counter kCounters[] = {
    {"SA", "SSOMT", "O_ONO", 10, 1, 7, 4},      {"OR", "ORDER_M", "O_ONO", 10, 1, 7, 4},
    {"JJ", "TMODIFY", "M_ONO", 11, 2, 8, 4},    {"CH", "TCHULGOH", "E_ONO", 11, 2, 8, 4},
    {"BP", "TBANPUMH", "F_ONO", 11, 2, 8, 4},   {"JG", "TJIPGO", "J_ONO", 11, 2, 8, 4},
    {"BK", "TEMP_CHULGO", "G_ONO", 17, 3, 9, 9},
};

// Digit grouping of the Korean locale, used in the report's counts.
QString number(qint64 n) { return QLocale(QLocale::Korean).toString(n); }

// Only ASCII 0–9 count; the empty text is not a number.
bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A text column that holds a day as YYYYMMDD.
bool holdsDay(const Schema::Column &c)
{
    // For example, a Text column of width 8 whose name contains DATE in any case.
    return c.type == Schema::Column::Type::Text && c.width == 8 && c.name.contains(u"DATE"_s, Qt::CaseInsensitive);
}

// The date-time forms export tools write, kept as the program writes its own stamps.
QVariant dateTime(const QString &text, bool *ok)
{
    // Accepts YYYY-MM-DD or YYYY/MM/DD, optionally followed by a space or T with HH:MM, optional
    // :SS and 1–9 fraction digits after a dot or comma.
    static const QRegularExpression re(
        u"^(\\d{4})[-/](\\d{2})[-/](\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?)?$"_s);
    const QRegularExpressionMatch m = re.match(text);
    *ok = false;
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The fraction is padded with two zeros and cut to three digits: "5" → "500" → 500 ms, "12" →
    // "120", "123456" → "123".
    const int ms = m.captured(7).isEmpty() ? 0 : (m.captured(7) + u"00"_s).left(3).toInt();
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    // Impossible values such as month 13 or hour 25 pass the pattern but fail here.
    if (!d.isValid() || !t.isValid())
        return {};
    *ok = true;
    // as precise as it came: the program's own stamps carry milliseconds
    return QDateTime(d, t).toString(m.captured(7).isEmpty() ? u"yyyy-MM-dd HH:mm:ss"_s : u"yyyy-MM-dd HH:mm:ss.zzz"_s);
}

// A column of the file: its definition, and what an empty value stores.
struct FileColumn
{
    const Schema::Column *def;
    bool inKey = false;
    QVariant empty;
};

// What a field with nothing in it stores: the column's default, the empty
// text for a key's text (never NULL), else NULL. A quoted empty field ("")
// is the empty text.
QVariant defaultOf(const Schema::Column &c, bool inKey)
{
    // A quoted default such as 'N' gives N, an integer default such as 0 gives the number 0, and
    // any other default is kept as raw text.
    QString v = c.defaultValue.trimmed();
    if (v.isEmpty())
        return inKey && c.type == Schema::Column::Type::Text ? QVariant(u""_s) : QVariant();
    if (v.startsWith(u'\'') && v.endsWith(u'\'') && v.size() >= 2)
        return v.mid(1, v.size() - 2);
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok)
        return n;
    return v;
}

// One value checked and converted; an empty `why` when it passes.
QVariant convert(const FileColumn &fc, const QString &text, Cp949::Meter &meter, QString &why)
{
    const Schema::Column &c = *fc.def;
    using T = Schema::Column::Type;
    if (c.type == T::Text || c.type == T::LongText) {
        // kept as written, blanks too: the program's own work keys end in one
        if (text.isNull())
            return fc.empty;
        if (text.isEmpty())
            return QVariant(u""_s);
        if (c.type == T::Text) {
            // Width counts CP949 bytes, not characters: a negative result means the text cannot be
            // encoded.
            const int n = meter.bytes(text);
            if (n < 0) {
                why = u"%1: CP949로 쓸 수 없는 문자가 있습니다 \"%2\""_s.arg(c.name, Cp949::firstUnencodable(text));
                return {};
            }
            if (n > c.width) {
                why = u"%1: %2바이트까지인데 %3바이트입니다 \"%4\""_s.arg(c.name).arg(c.width).arg(n).arg(text);
                return {};
            }
            // Exactly eight digits forming a real day are required; for example, month 13 is
            // refused.
            if (holdsDay(c) && !(allDigits(text) && text.size() == 8 && QDate::fromString(text, u"yyyyMMdd"_s).isValid())) {
                why = u"%1: 날짜(YYYYMMDD)가 아닙니다 \"%2\""_s.arg(c.name, text);
                return {};
            }
        }
        return text;
    }
    // Non-text values are trimmed. A blank one takes the column's empty value, except in a key,
    // where it is refused.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        if (fc.inKey) {
            why = u"%1: 키 항목이 비어 있습니다"_s.arg(c.name);
            return {};
        }
        return fc.empty;
    }
    switch (c.type) {
    case T::Int:
    case T::Identity:
    case T::Serial: {
        bool ok = false;
        qlonglong n = t.toLongLong(&ok);
        if (!ok) {
            // "12.0": a whole number written as a decimal
            static const QRegularExpression whole(u"^([-+]?\\d+)\\.0*$"_s);
            const QRegularExpressionMatch m = whole.match(t);
            if (m.hasMatch())
                n = m.captured(1).toLongLong(&ok);
        }
        // Values outside the 32-bit signed range are refused, identity columns included.
        if (!ok || n > 2147483647LL || n < -2147483648LL) {
            why = u"%1: 정수가 아닙니다 \"%2\""_s.arg(c.name, t);
            return {};
        }
        return n;
    }
    case T::Float: {
        bool ok = false;
        // The C locale means "1.5" parses whatever the system locale is; "1,5" is refused, and so
        // are infinity and NaN.
        const double v = QLocale::c().toDouble(t, &ok);
        if (!ok || !qIsFinite(v)) {
            why = u"%1: 숫자가 아닙니다 \"%2\""_s.arg(c.name, t);
            return {};
        }
        return v;
    }
    case T::DateTime: {
        bool ok = false;
        const QVariant v = dateTime(t, &ok);
        if (!ok) {
            why = u"%1: 일시가 아닙니다 \"%2\""_s.arg(c.name, t);
            return {};
        }
        return v;
    }
    default:
        break;
    }
    // Other column types store the trimmed text.
    return t;
}

// A key as one number: two different keys share one with a chance far
// below one in a million million, so a refusal for a repeated key is kept
// honest by naming the line of the first.
quint64 keyHash(const QStringList &parts)
{
    // The 0x1F separator keeps ("ab","c") and ("a","bc") apart. Two 32-bit hashes with different
    // seeds make up the 64 bits.
    const QString joined = parts.join(QChar(0x1F));
    return (quint64(qHash(joined, 0x9E3779B9u)) << 32) ^ quint64(qHash(joined, 0x85EBCA6Bu));
}

// One key or unique set: its columns, their positions in the row, and, for each hash seen so far,
// the line where it first appeared.
struct Unique
{
    QStringList columns;
    QList<int> at; // positions in the file's columns
    QHash<quint64, qint64> seen;
    bool isKey = false;
};

class Loader
{
public:
    Loader(Connection &c, Report &r) : m_c(c), m_r(r) {}

    void load(const Schema::Table &t, const QString &path)
    {
        TableReport tr;
        tr.table = t.name;
        tr.file = QFileInfo(path).fileName();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            m_r.problems << u"%1: 읽을 수 없습니다 (%2)"_s.arg(tr.file, f.errorString());
            m_r.tables << tr;
            return;
        }
        CsvReader in(&f);
        QStringList fields;
        // Every refused line is counted, but only the first kShownProblems messages are kept;
        // Report::text reports the rest as a number.
        auto refuse = [&](qint64 line, const QString &why) {
            ++tr.refused;
            if (tr.problems.size() < kShownProblems)
                tr.problems << u"%1줄: %2"_s.arg(line).arg(why);
        };
        // Without a header line the file is reported with the reader's error, or as having no
        // header, and the table is listed with zero counts.
        if (!in.next(fields)) {
            tr.encoding = CsvReader::encodingName(in.encoding());
            m_r.problems << u"%1: %2"_s.arg(tr.file, in.error().isEmpty() ? u"머리글 줄이 없습니다"_s : in.error());
            m_r.tables << tr;
            return;
        }
        // the header: the table's columns, each once, the key among them
        QList<FileColumn> cols;
        QStringList names;
        // Header names are matched to schema columns. Unknown and repeated names are reported and
        // skipped; names keeps the schema's spelling.
        for (const QString &raw : std::as_const(fields)) {
            const QString name = raw.trimmed();
            const Schema::Column *def = t.column(name);
            if (!def) {
                m_r.problems << u"%1: %2 표에 %3 항목이 없습니다"_s.arg(tr.file, t.name, name);
                continue;
            }
            if (names.contains(def->name)) {
                m_r.problems << u"%1: %2 항목이 머리글에 두 번 있습니다"_s.arg(tr.file, def->name);
                continue;
            }
            const bool inKey = t.key.contains(def->name, Qt::CaseInsensitive);
            FileColumn fc{def, inKey, defaultOf(*def, inKey)};
            cols << fc;
            names << def->name;
        }
        for (const QString &k : t.key) {
            const Schema::Column *kc = t.column(k);
            // Key columns the database numbers itself may be left out of the file.
            const bool numbered = kc && (kc->type == Schema::Column::Type::Identity || kc->type == Schema::Column::Type::Serial);
            if (!names.contains(k, Qt::CaseInsensitive) && !numbered)
                m_r.problems << u"%1: 키 항목 %2이(가) 머리글에 없습니다"_s.arg(tr.file, k);
        }
        // An unknown or repeated header column makes these sizes differ, and the file's rows are
        // then not read. The problem already recorded stops all inserting.
        if (cols.size() != fields.size()) {
            m_r.tables << tr;
            return;
        }

        QList<Unique> uniques;
        auto addUnique = [&](const QStringList &columns, bool isKey) {
            Unique u;
            u.columns = columns;
            u.isKey = isKey;
            for (const QString &col : columns) {
                // Names are looked up in the schema's spelling. If any column of the set is not in
                // the file, the set is not checked at all.
                const int at = int(names.indexOf(t.column(col) ? t.column(col)->name : col));
                if (at < 0)
                    return; // numbered by the database, or left to its default
                u.at << at;
            }
            uniques << u;
        };
        if (!t.key.isEmpty())
            addUnique(t.key, true);
        for (const QStringList &u : t.uniques)
            addUnique(u, false);

        int parentAt = -1;
        const QSet<quint64> *parentKeys = nullptr;
        QString parentTable;
        // When a line table's document column is not in the header, parentAt stays -1 and lines
        // are not checked against headers.
        for (const Parent &p : kParents)
            if (t.name == QLatin1String(p.table)) {
                parentAt = int(names.indexOf(QString::fromLatin1(p.column)));
                parentTable = QString::fromLatin1(p.parent);
                parentKeys = &parentKeysOf(parentTable);
            }
        // Only header tables with a one-column key record their keys for the line files loaded
        // after them.
        const bool keepKeys = isParent(t.name) && t.key.size() == 1;
        const int keyAt = keepKeys ? int(names.indexOf(t.key.first())) : -1;
        QSet<quint64> &ownKeys = m_keys[t.name];

        std::unique_ptr<BulkInsert> out;
        // The inserter is made only when nothing has been refused or reported so far. Files after
        // a problem are still read and checked, so that all problems are reported.
        if (m_refused == 0 && m_r.problems.isEmpty())
            out = std::make_unique<BulkInsert>(m_c, t.name, names);
        Cp949::Meter meter;
        QVariantList row;
        QStringList parts;
        while (in.next(fields)) {
            ++tr.read;
            const qint64 line = in.line();
            if (fields.size() != cols.size()) {
                refuse(line, u"항목 수가 %1개인데 머리글은 %2개입니다"_s.arg(fields.size()).arg(cols.size()));
                continue;
            }
            row.clear();
            QString why;
            // Conversion stops at the first failing value; the partial row is then not used.
            for (int i = 0; i < cols.size() && why.isEmpty(); ++i)
                row << convert(cols.at(i), fields.at(i), meter, why);
            if (!why.isEmpty()) {
                refuse(line, why);
                continue;
            }
            for (Unique &u : uniques) {
                parts.clear();
                bool hasNull = false;
                for (int at : std::as_const(u.at)) {
                    const QVariant &v = row.at(at);
                    hasNull = hasNull || v.isNull();
                    parts << v.toString();
                }
                // A set containing NULL is not checked, as NULLs never equal each other.
                if (hasNull)
                    continue; // never equal to another
                const quint64 h = keyHash(parts);
                const auto it = u.seen.constFind(h);
                if (it != u.seen.cend()) {
                    why = u"%1 %2이(가) %3줄과 같습니다"_s.arg(u.isKey ? u"키"_s : u"고유 항목"_s, parts.join(u", "_s)).arg(*it);
                    break;
                }
                u.seen.insert(h, line);
            }
            if (why.isEmpty() && parentAt >= 0 && !parentKeys->contains(keyHash({row.at(parentAt).toString()})))
                why = u"%1 %2의 문서가 %3에 없습니다"_s.arg(names.at(parentAt), row.at(parentAt).toString(), parentTable);
            if (!why.isEmpty()) {
                refuse(line, why);
                continue;
            }
            // Keys are recorded even when rows are no longer inserted, so later line files are
            // still checked against this file.
            if (keyAt >= 0)
                ownKeys.insert(keyHash({row.at(keyAt).toString()}));
            // Once any line is refused, here or in an earlier file, no more rows are added.
            if (out && tr.refused == 0 && m_refused == 0) {
                out->add(row);
                ++tr.loaded;
            }
        }
        if (!in.error().isEmpty())
            m_r.problems << u"%1: %2"_s.arg(tr.file, in.error());
        tr.encoding = CsvReader::encodingName(in.encoding());
        m_refused += tr.refused;
        // Buffered rows are sent only when everything is still clean; otherwise they are dropped,
        // and the rows already sent are rolled back by importFolder.
        if (out && m_refused == 0 && m_r.problems.isEmpty())
            out->flush();
        m_r.tables << tr;
    }

    bool clean() const { return m_refused == 0 && m_r.problems.isEmpty(); }

private:
    // The header keys lines may name: the file's when it was loaded, else the table's.
    const QSet<quint64> &parentKeysOf(const QString &table)
    {
        // A header table loaded from a file already has an entry, made through ownKeys, so its
        // file's keys are used. For any other table, the keys are read once from the database by
        // its first key column and cached.
        auto it = m_keys.find(table);
        if (it == m_keys.end()) {
            QSet<quint64> &keys = m_keys[table];
            const Schema::Table *pt = Schema::table(table);
            QSqlQuery q = m_c.exec(u"SELECT %1 FROM %2"_s.arg(pt->key.first(), table));
            while (q.next())
                keys.insert(keyHash({q.value(0).toString()}));
            return keys;
        }
        return *it;
    }

    Connection &m_c;
    Report &m_r;
    qint64 m_refused = 0;
    QHash<QString, QSet<quint64>> m_keys;
};

QString csvField(const QVariant &v)
{
    // NULL becomes an empty field, which import reads back as no value.
    if (v.isNull())
        return {};
    QString s;
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        // 15 significant digits unless they do not give the same double back; then 17. For
        // example, 0.1 stays "0.1".
        s = QString::number(d, 'g', 15);
        if (s.toDouble() != d)
            s = QString::number(d, 'g', 17);
        break;
    }
    case QMetaType::QDateTime:
        s = v.toDateTime().toString(v.toDateTime().time().msec() ? u"yyyy-MM-dd HH:mm:ss.zzz"_s : u"yyyy-MM-dd HH:mm:ss"_s);
        break;
    default:
        s = v.toString();
    }
    // Written as "" so that import reads it back as the empty text.
    if (s.isEmpty())
        return u"\"\""_s; // the empty text, told apart from no value
    // Quoted when it holds a comma, quote or line break, or starts with a space; inner quotes are
    // doubled.
    if (s.contains(u',') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r') || s.startsWith(u' ')) {
        s.replace(u"\""_s, u"\"\""_s);
        s = u'"' + s + u'"';
    }
    return s;
}

} // namespace

qint64 Report::refusedRows() const
{
    qint64 n = 0;
    for (const TableReport &t : tables)
        n += t.refused;
    return n;
}

qint64 Report::loadedRows() const
{
    qint64 n = 0;
    for (const TableReport &t : tables)
        n += t.loaded;
    return n;
}

QString Report::text() const
{
    QStringList out;
    for (const TableReport &t : tables) {
        out << u"%1 (%2): 읽음 %3, 넣음 %4, 거부 %5"_s.arg(t.file, t.encoding, number(t.read), number(t.loaded), number(t.refused));
        for (const QString &p : t.problems)
            out << u"  "_s + p;
        // Messages are capped at kShownProblems per table, so the difference is the number of
        // lines not shown.
        if (t.refused > t.problems.size())
            out << u"  … 그 밖에 %1줄"_s.arg(number(t.refused - t.problems.size()));
    }
    for (const QString &p : problems)
        out << p;
    if (!counters.isEmpty()) {
        out << u"번호표가 저장된 번호보다 뒤처져 있어 올렸습니다 (%1건):"_s.arg(number(counters.size()));
        for (const QString &s : counters.mid(0, kShownProblems))
            out << u"  "_s + s;
        if (counters.size() > kShownProblems)
            out << u"  … 그 밖에 %1건"_s.arg(number(counters.size() - kShownProblems));
    }
    if (stockDifferences > 0) {
        out << u"현재고가 문서의 입출고 합계와 다릅니다 (%1건):"_s.arg(number(stockDifferences));
        for (const QString &s : stock)
            out << u"  "_s + s;
        if (stockDifferences > stock.size())
            out << u"  … 그 밖에 %1건"_s.arg(number(stockDifferences - stock.size()));
    }
    if (loaded)
        out << u"모두 넣었습니다: %1건."_s.arg(number(loadedRows()));
    else if (refusedRows() > 0)
        out << u"하나도 넣지 않았습니다: 거부된 줄이 %1줄 있습니다."_s.arg(number(refusedRows()));
    else
        out << u"하나도 넣지 않았습니다."_s;
    return out.join(u'\n');
}

Report importFolder(Connection &c, const QString &dir)
{
    Report r;
    const QDir d(dir);
    if (!d.exists()) {
        r.problems << u"폴더가 없습니다: %1"_s.arg(dir);
        return r;
    }
    // the files by table, headers before their lines
    QList<QPair<const Schema::Table *, QString>> files;
    // The file's base name in upper case names its table: ssomt.csv loads SSOMT.
    const QStringList names = d.entryList({u"*.csv"_s, u"*.CSV"_s}, QDir::Files, QDir::Name);
    for (const QString &n : names) {
        const QString base = QFileInfo(n).completeBaseName().toUpper();
        const Schema::Table *t = Schema::table(base);
        if (!t) {
            r.problems << u"%1: 이 프로그램에 %2 표가 없습니다"_s.arg(n, base);
            continue;
        }
        bool twice = false;
        // Only one file per table is accepted.
        for (const auto &f : std::as_const(files))
            twice = twice || f.first == t;
        if (twice) {
            r.problems << u"%1: %2 표의 파일이 둘 있습니다"_s.arg(n, t->name);
            continue;
        }
        files << qMakePair(t, d.filePath(n));
    }
    if (files.isEmpty() && r.problems.isEmpty())
        r.problems << u"%1에 표 파일(TABLE.csv)이 없습니다"_s.arg(dir);
    // Any problem so far stops the import before the database is touched.
    if (!r.problems.isEmpty())
        return r;
    // Header tables come first, in schema order, then all other tables in schema order;
    // stable_sort keeps files of equal rank in name order.
    auto rank = [](const Schema::Table *t) {
        int i = 0;
        for (const Schema::Table &s : Schema::tables()) {
            if (&s == t)
                break;
            ++i;
        }
        return (isParent(t->name) ? 0 : 100000) + i;
    };
    std::stable_sort(files.begin(), files.end(), [&](const auto &a, const auto &b) { return rank(a.first) < rank(b.first); });

    if (const QStringList missing = Schema::check(c); !missing.isEmpty()) {
        r.problems << u"데이터베이스가 준비되지 않았습니다 (init 먼저): "_s + missing.first();
        return r;
    }
    // Loading goes only into empty tables; one table with data stops the whole import.
    for (const auto &f : std::as_const(files))
        if (c.scalar(u"SELECT 1 FROM %1 LIMIT 1"_s.arg(f.first->name)).isValid())
            r.problems << u"%1 표에 이미 자료가 있습니다: 빈 표에만 넣습니다"_s.arg(f.first->name);
    if (!r.problems.isEmpty())
        return r;

    const LoadingRows loading(c);
    c.begin();
    try {
        Loader loader(c, r);
        for (const auto &f : std::as_const(files))
            loader.load(*f.first, f.second);
        if (loader.clean()) {
            // After a clean load, each identity or serial column is set to follow its largest
            // value, where the dialect gives a statement for that.
            for (const auto &f : std::as_const(files))
                for (const Schema::Column &col : f.first->columns)
                    if (col.type == Schema::Column::Type::Identity || col.type == Schema::Column::Type::Serial)
                        if (const QString sql = c.dialect().identityFollowMax(f.first->name, col.name); !sql.isEmpty())
                            c.exec(sql);
            // Audited tables record the number of lines read from their file.
            for (const TableReport &t : std::as_const(r.tables))
                if (Schema::auditedTable(t.table))
                    Schema::recordLoad(c, t.table, t.read);
            r.counters = raiseCounters(c);
            r.stock = stockDifferences(c, kShownProblems, &r.stockDifferences);
            c.commit();
            r.loaded = true;
        } else {
            c.rollback();
        }
    } catch (const DbError &e) {
        c.rollback();
        r.problems << u"데이터베이스가 거부했습니다: %1"_s.arg(e.text());
    }
    // Without a commit nothing stays in the database, so the report shows zero rows loaded.
    if (!r.loaded)
        for (TableReport &t : r.tables)
            t.loaded = 0;
    return r;
}

// For each counter kind, the largest running part is taken per day among numbers of full length.
// Where TJUNPYO has no counter for that kind and day, or one lower than that largest, the counter
// is inserted or raised. Example for SA: the largest O_ONO running part "0042" with a counter of
// 40 sets V_ONO to 42. Each change is returned as one line.
QStringList raiseCounters(const Connection &c)
{
    QStringList out;
    for (const Counter &k : kCounters) {
        const QString kind = QString::fromLatin1(k.kind);
        // the largest running part of each day, read whole and checked here
        QSqlQuery q = c.exec(u"SELECT SUBSTR(%1, %2, 6), MAX(SUBSTR(%1, %3, %4)) FROM %5 WHERE LENGTH(%1) = %6 GROUP BY SUBSTR(%1, %2, 6)"_s
                                 .arg(QString::fromLatin1(k.column))
                                 .arg(k.day)
                                 .arg(k.run)
                                 .arg(k.runLength)
                                 .arg(QString::fromLatin1(k.table))
                                 .arg(k.length));
        QMap<QString, qint64> largest;
        while (q.next()) {
            const QString day = q.value(0).toString(), run = q.value(1).toString();
            // Days or running parts that are not all digits are skipped; with a fixed width, the
            // text maximum is the numeric one.
            if (allDigits(day) && allDigits(run))
                largest.insert(day, run.toLongLong());
        }
        if (largest.isEmpty())
            continue;
        QHash<QString, qint64> counter;
        QSqlQuery v = c.exec(u"SELECT V_DATE, V_ONO FROM TJUNPYO WHERE V_GUBUN = :K"_s, {{u":K"_s, kind}});
        while (v.next())
            counter.insert(v.value(0).toString(), v.value(1).toLongLong());
        for (auto it = largest.cbegin(); it != largest.cend(); ++it) {
            const auto at = counter.constFind(it.key());
            if (at != counter.cend() && *at >= it.value())
                continue;
            const Params p{{u":K"_s, kind}, {u":D"_s, it.key()}, {u":N"_s, it.value()}};
            if (at == counter.cend())
                c.exec(u"INSERT INTO TJUNPYO (V_GUBUN, V_DATE, V_ONO) VALUES (:K, :D, :N)"_s, p);
            else
                c.exec(u"UPDATE TJUNPYO SET V_ONO = :N WHERE V_GUBUN = :K AND V_DATE = :D"_s, p);
            out << u"%1 %2: %3 → %4 (%5의 가장 큰 번호)"_s.arg(kind, it.key(), at == counter.cend() ? u"없음"_s : number(*at),
                                                          number(it.value()), QString::fromLatin1(k.table));
        }
    }
    return out;
}

// Runs TEMP_JEGO03 over the whole range and keeps rows whose PRE quantities are not zero. Every
// such row is counted into *total, but only `limit` lines are written. The documents' totals shown
// are the current stock minus PRE.
QStringList stockDifferences(const Connection &c, int limit, int *total)
{
    // over all time the carried stock is what no document explains
    Statement st;
    const Procedures::Outcome o = Procedures::TEMP_JEGO03(c.dialect(), u"%"_s, u"19000101"_s, u"99991231"_s, QString(), u"N"_s, st);
    Q_ASSERT(o.ok());
    QSqlQuery q = c.exec(u"SELECT M_CENTER, M_GCODE, M_TYPE1, M_TYPE2, LAST_AQTY, LAST_BQTY, PRE_AQTY, PRE_BQTY FROM (%1) Z "
                         "WHERE PRE_AQTY <> 0 OR PRE_BQTY <> 0"_s.arg(st.sql),
                         st.params);
    QStringList out;
    int n = 0;
    while (q.next()) {
        ++n;
        if (out.size() >= limit)
            continue;
        QString what = q.value(1).toString();
        const QString t1 = q.value(2).toString(), t2 = q.value(3).toString();
        if (!t1.isEmpty() || !t2.isEmpty())
            what += u" (%1/%2)"_s.arg(t1, t2);
        const qint64 a = q.value(4).toLongLong(), b = q.value(5).toLongLong();
        const qint64 pa = q.value(6).toLongLong(), pb = q.value(7).toLongLong();
        out << u"센터 %1 상품 %2: 현재고 정상 %3·불량 %4, 문서의 합계 정상 %5·불량 %6"_s.arg(q.value(0).toString(), what, number(a), number(b),
                                                                               number(a - pa), number(b - pb));
    }
    if (total)
        *total = n;
    return out;
}

// Writes a UTF-8 file with BOM and CRLF line ends: a header of all schema columns, then one line
// per row. Output is flushed in chunks of over 1 MiB. QSaveFile replaces the file only when commit
// succeeds. Throws for a table the schema does not know. Returns the row count.
qint64 exportTable(const Connection &c, const QString &table, const QString &dir)
{
    const Schema::Table *t = Schema::table(table);
    if (!t)
        throw DbError(u"이 프로그램에 %1 표가 없습니다"_s.arg(table));
    QStringList names;
    for (const Schema::Column &col : t->columns)
        names << col.name;
    QSaveFile f(QDir(dir).filePath(t->name + u".csv"_s));
    if (!f.open(QIODevice::WriteOnly))
        throw DbError(u"%1을(를) 쓸 수 없습니다: %2"_s.arg(f.fileName(), f.errorString()));
    QByteArray buf("\xEF\xBB\xBF");
    buf += names.join(u',').toUtf8() + "\r\n";
    QSqlQuery q = c.exec(u"SELECT %1 FROM %2"_s.arg(names.join(u", "_s), t->name));
    qint64 n = 0;
    QStringList fields;
    while (q.next()) {
        fields.clear();
        for (int i = 0; i < names.size(); ++i)
            fields << csvField(q.value(i));
        buf += fields.join(u',').toUtf8() + "\r\n";
        ++n;
        if (buf.size() > (1 << 20)) {
            f.write(buf);
            buf.clear();
        }
    }
    f.write(buf);
    if (!f.commit())
        throw DbError(u"%1을(를) 쓸 수 없습니다: %2"_s.arg(f.fileName(), f.errorString()));
    return n;
}

// Makes the folder if needed, skips empty tables, and returns the names of the tables written.
QStringList exportFolder(const Connection &c, const QString &dir)
{
    QDir().mkpath(dir);
    QStringList written;
    for (const Schema::Table &t : Schema::tables()) {
        if (!c.scalar(u"SELECT 1 FROM %1 LIMIT 1"_s.arg(t.name)).isValid())
            continue;
        exportTable(c, t.name, dir);
        written << t.name;
    }
    return written;
}

} // namespace DataImport
