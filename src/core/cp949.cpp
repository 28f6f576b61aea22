/*
 * Measures and trims text in CP949 bytes through Qt's windows-949 encoder, where -1 marks a
 * character the encoder rejects. byteLength counts all-ASCII text by its length and hands anything
 * else to a fresh Meter. check and fitMessage build on byteLength. firstUnencodable and leftBytes
 * walk the text one code point at a time through forEachChar and encode each one alone with
 * charBytes.
 */
#include "core/cp949.h"

#include <QStringEncoder>

namespace {

// Microsoft's CP949 (Unified Hangul Code): all 11,172 syllables. ICU's plain
// "CP949" name is the narrower EUC-KR table.
constexpr const char *kCodec = "windows-949";

// Bytes of one character (a code point given as QString) or -1.
int charBytes(QStringView ch)
{
    // A lone ASCII unit is one byte without opening an encoder.
    if (ch.size() == 1 && ch.at(0).unicode() < 0x80)
        return 1;
    // A stateless encoder made per character, so an error in one character never carries into the
    // next.
    QStringEncoder enc(kCodec, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = enc.encode(ch);
    if (enc.hasError() || bytes.isEmpty())
        return -1;
    return int(bytes.size());
}

template <typename F>
void forEachChar(const QString &text, F &&f)
{
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate with any unit after it is taken together with that unit as one
        // character.
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        // The callback returns false to stop the walk early.
        if (!f(QStringView(text).mid(i, len)))
            return;
        i += len;
    }
}

bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

namespace Cp949 {

int byteLength(const QString &text)
{
    if (isAscii(text))
        return int(text.size());
    return Meter().bytes(text);
}

QString firstUnencodable(const QString &text)
{
    QString bad;
    forEachChar(text, [&](QStringView ch) {
        if (charBytes(ch) < 0) {
            bad = ch.toString();
            return false;
        }
        return true;
    });
    return bad;
}

Fit check(const QString &text, int width)
{
    const int n = byteLength(text);
    if (n < 0)
        return Fit::Unencodable;
    return n > width ? Fit::TooLong : Fit::Ok;
}

QString fitMessage(const QString &fieldCaption, const QString &text, int width)
{
    switch (check(text, width)) {
    case Fit::Ok:
        return {};
    case Fit::TooLong:
        // width / 2 is the Hangul count, for example 40 bytes gives 20; the current length is
        // measured again for the message.
        return QStringLiteral("%1 항목은 %2바이트(한글 %3자)까지 입력할 수 있습니다.\r\n지금 %4바이트입니다.")
            .arg(fieldCaption).arg(width).arg(width / 2).arg(byteLength(text));
    case Fit::Unencodable:
        return QStringLiteral("%1 항목에 쓸 수 없는 문자가 있습니다: \"%2\"")
            .arg(fieldCaption, firstUnencodable(text));
    }
    return {};
}

QString leftBytes(const QString &text, int width)
{
    QString out;
    int used = 0;
    forEachChar(text, [&](QStringView ch) {
        int n = charBytes(ch);
        if (n < 0)
            n = 2; // counted as a double-byte character; callers validate first
        // Stops at the first character that does not fit, never adding later shorter ones: width 5
        // with three syllables takes 2 + 2 and returns two.
        if (used + n > width)
            return false;
        used += n;
        out += ch;
        return true;
    });
    return out;
}

Meter::Meter()
    : m_enc(kCodec, QStringEncoder::Flag::Stateless)
{
}

// Counts ASCII as 1 and syllables U+AC00..U+D7A3 as 2 each. At the first other unit it drops that
// count and encodes the whole text with the kept encoder.
int Meter::bytes(QStringView text)
{
    int n = 0;
    bool other = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            ++n;
        else if (u >= 0xAC00 && u <= 0xD7A3)
            n += 2; // every syllable has a two-byte code
        else {
            other = true;
            break;
        }
    }
    if (!other)
        return n;
    const QByteArray b = m_enc.encode(text);
    if (m_enc.hasError()) {
        // Clears the error so the next text measured by this Meter starts clean.
        m_enc.resetState();
        return -1;
    }
    return int(b.size());
}

} // namespace Cp949
