#pragma once
#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

// Reads comma-separated records as the export tools of the old server and
// spreadsheets write them: UTF-8 (with or without a byte-order mark), UTF-16
// with a byte-order mark, or CP949 (Microsoft's Unified Hangul Code), found
// from the bytes. Quoted fields may hold commas, doubled quotes and line
// breaks; records end with CRLF, LF or CR. The file is read in pieces, so
// its size does not matter.
class CsvReader
{
public:
    enum class Encoding { Unknown, Utf8, Utf16LE, Utf16BE, Cp949 };

    explicit CsvReader(QIODevice *device, int chunkBytes = 1 << 20);

    // The next record, blank lines passed over. A field with nothing in it
    // is a null text, a quoted empty field ("") the empty text. False at the
    // end or on an error (see error()).
    bool next(QStringList &fields);

    // The line (from 1) the last record began on.
    qint64 line() const { return m_recordLine; }
    // Why reading stopped early, empty at a clean end.
    QString error() const { return m_error; }
    Encoding encoding() const { return m_encoding; }
    static QString encodingName(Encoding e);

private:
    bool fill();                 // decodes the next piece; false at the end
    void choose(const QByteArray &bytes);
    enum class Parse { Record, NeedMore, Blank };
    Parse parse(QStringList &fields, qsizetype &pos, qint64 &lines) const;

    QIODevice *m_dev;
    int m_chunk;
    Encoding m_encoding = Encoding::Unknown;
    QStringDecoder m_decoder;
    bool m_started = false;
    bool m_atEnd = false;
    QByteArray m_ascii;          // leading bytes while no encoding is chosen yet
    QString m_buf;
    qsizetype m_pos = 0;
    qint64 m_line = 1;           // line at m_pos
    qint64 m_recordLine = 0;
    QString m_error;
};
