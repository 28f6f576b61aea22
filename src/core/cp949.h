#pragma once
#include <QString>
#include <QStringEncoder>

// Every text column is sized in CP949 bytes (a Hangul syllable takes two).
// Screens check a value here before saving so that an over-long or
// unencodable value is refused with a clear message instead of a database
// error or a silently cut text.
namespace Cp949 {

// Number of bytes `text` takes in CP949, or -1 when some character of it
// has no CP949 form.
int byteLength(const QString &text);

// The first character of `text` that CP949 cannot encode, or an empty string.
QString firstUnencodable(const QString &text);

enum class Fit { Ok, TooLong, Unencodable };
Fit check(const QString &text, int width);

// Message for a value that does not fit, naming the field, for example
// "이름 항목은 40바이트(한글 20자)까지 입력할 수 있습니다." Empty when it fits.
QString fitMessage(const QString &fieldCaption, const QString &text, int width);

// Longest leading part of `text` that fits in `width` bytes (never splits a
// character), for work keys and printed columns that are cut to a width.
QString leftBytes(const QString &text, int width);

// Measures many texts one after another (an import's every value): ASCII
// and Hangul syllables are counted without the converter, which is opened
// once for the rest.
class Meter
{
public:
    Meter();
    // As byteLength.
    int bytes(QStringView text);

private:
    QStringEncoder m_enc;
};

} // namespace Cp949
