#include "core/csvreader.h"

namespace {

// Microsoft's CP949: every Hangul syllable (ICU's plain "CP949" is the narrower EUC-KR).
constexpr const char *kCp949 = "windows-949";

bool allAscii(const QByteArray &b)
{
    for (char ch : b)
        if (uchar(ch) >= 0x80)
            return false;
    return true;
}

// True when `b` is UTF-8 up to a sequence cut off at its very end.
bool looksUtf8(const QByteArray &b)
{
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = uchar(b.at(i));
        int more = 0;
        if (c < 0x80)
            more = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3;
        else
            return false;
        for (int k = 1; k <= more; ++k) {
            if (i + k >= n)
                return true; // cut at the end of the piece
            if ((uchar(b.at(i + k)) & 0xC0) != 0x80)
                return false;
        }
        i += 1 + more;
    }
    return true;
}

} // namespace

CsvReader::CsvReader(QIODevice *device, int chunkBytes)
    : m_dev(device), m_chunk(qMax(16, chunkBytes))
{
}

QString CsvReader::encodingName(Encoding e)
{
    switch (e) {
    case Encoding::Unknown: return QStringLiteral("ASCII");
    case Encoding::Utf8: return QStringLiteral("UTF-8");
    case Encoding::Utf16LE: return QStringLiteral("UTF-16LE");
    case Encoding::Utf16BE: return QStringLiteral("UTF-16BE");
    case Encoding::Cp949: return QStringLiteral("CP949");
    }
    return {};
}

void CsvReader::choose(const QByteArray &bytes)
{
    if (looksUtf8(bytes)) {
        m_encoding = Encoding::Utf8;
        m_decoder = QStringDecoder(QStringDecoder::Utf8);
    } else {
        m_encoding = Encoding::Cp949;
        m_decoder = QStringDecoder(kCp949);
    }
}

bool CsvReader::fill()
{
    if (m_atEnd || !m_error.isEmpty())
        return false;
    QByteArray bytes = m_dev->read(m_chunk);
    if (!m_started) {
        m_started = true;
        // a byte-order mark settles it; it may come in pieces on a tiny chunk
        while (bytes.size() < 3 && !m_dev->atEnd()) {
            const QByteArray more = m_dev->read(m_chunk);
            if (more.isEmpty())
                break;
            bytes += more;
        }
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            m_encoding = Encoding::Utf8;
            m_decoder = QStringDecoder(QStringDecoder::Utf8);
            bytes.remove(0, 3);
        } else if (bytes.startsWith("\xFF\xFE")) {
            m_encoding = Encoding::Utf16LE;
            m_decoder = QStringDecoder(QStringDecoder::Utf16LE);
            bytes.remove(0, 2);
        } else if (bytes.startsWith("\xFE\xFF")) {
            m_encoding = Encoding::Utf16BE;
            m_decoder = QStringDecoder(QStringDecoder::Utf16BE);
            bytes.remove(0, 2);
        }
    }
    if (bytes.isEmpty()) {
        m_atEnd = true;
        if (m_encoding != Encoding::Unknown) {
            // a sequence cut off at the very end of the file
            m_buf += m_decoder.decode(QByteArrayView());
            if (m_decoder.hasError()) {
                m_error = QStringLiteral("%1줄: 파일이 글자 중간에서 끝납니다.").arg(m_line);
                return false;
            }
        }
        return false;
    }
    if (m_encoding == Encoding::Unknown) {
        // ASCII is the same in both; the first other byte decides.
        if (allAscii(bytes)) {
            m_buf += QString::fromLatin1(bytes);
            return true;
        }
        choose(bytes);
    }
    m_buf += m_decoder.decode(bytes);
    if (m_decoder.hasError()) {
        m_error = QStringLiteral("%1 파일로 읽을 수 없는 바이트가 있습니다 (%2줄 근처).")
                      .arg(encodingName(m_encoding))
                      .arg(m_line + m_buf.mid(m_pos).count(QLatin1Char('\n')));
        return false;
    }
    return true;
}

CsvReader::Parse CsvReader::parse(QStringList &fields, qsizetype &pos, qint64 &lines) const
{
    fields.clear();
    const QChar *s = m_buf.constData();
    const qsizetype n = m_buf.size();
    qsizetype i = pos;
    // past the line end at `at` (CRLF, LF or CR alone); false while a CR
    // ends what is read so far and the next piece may bring its LF
    auto passLineEnd = [&](qsizetype at) {
        if (s[at] == u'\r') {
            if (at + 1 >= n && !m_atEnd)
                return false;
            if (at + 1 < n && s[at + 1] == u'\n')
                ++at;
        }
        pos = at + 1;
        ++lines;
        return true;
    };
    // a blank line is no record
    if (i < n && (s[i] == u'\n' || s[i] == u'\r'))
        return passLineEnd(i) ? Parse::Blank : Parse::NeedMore;
    QString field;
    for (;;) {
        field.clear();
        bool quoted = false;
        if (i < n && s[i] == u'"') {
            quoted = true;
            ++i;
            for (;;) {
                if (i >= n)
                    return Parse::NeedMore;
                const QChar ch = s[i];
                if (ch == u'"') {
                    if (i + 1 >= n && !m_atEnd)
                        return Parse::NeedMore;
                    if (i + 1 < n && s[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (ch == u'\n')
                    ++lines;
                else if (ch == u'\r' && !(i + 1 < n && s[i + 1] == u'\n'))
                    ++lines;
                field += ch;
                ++i;
            }
        }
        // unquoted text, or what follows a closing quote, up to the separator
        const qsizetype from = i;
        while (i < n && s[i] != u',' && s[i] != u'\n' && s[i] != u'\r')
            ++i;
        field.append(s + from, i - from);
        if (quoted && field.isNull())
            field = QString::fromLatin1(""); // "" is the empty text, nothing at all is no value
        if (i >= n) {
            if (!m_atEnd)
                return Parse::NeedMore;
            fields << field;
            pos = i;
            return Parse::Record;
        }
        fields << field;
        if (s[i] == u',') {
            ++i;
            continue;
        }
        return passLineEnd(i) ? Parse::Record : Parse::NeedMore;
    }
}

bool CsvReader::next(QStringList &fields)
{
    for (;;) {
        if (m_pos >= m_buf.size()) {
            m_buf.clear();
            m_pos = 0;
            if (!fill())
                return false;
            continue;
        }
        qsizetype pos = m_pos;
        qint64 lines = 0;
        const Parse p = parse(fields, pos, lines);
        if (p == Parse::NeedMore) {
            // keep the unfinished record and read on
            m_buf.remove(0, m_pos);
            m_pos = 0;
            if (!fill()) {
                if (!m_error.isEmpty())
                    return false;
                // at the end: whatever is left is the last record
                pos = m_pos;
                lines = 0;
                if (parse(fields, pos, lines) == Parse::NeedMore) {
                    m_recordLine = m_line;
                    m_error = QStringLiteral("%1줄: 따옴표가 닫히지 않은 채 파일이 끝납니다.").arg(m_line);
                    return false;
                }
                m_recordLine = m_line;
                m_pos = pos;
                m_line += lines;
                if (fields.size() == 1 && fields.first().isEmpty())
                    return false;
                return true;
            }
            continue;
        }
        const qint64 start = m_line;
        m_pos = pos;
        m_line += lines;
        if (p == Parse::Blank)
            continue;
        m_recordLine = start;
        return true;
    }
}
