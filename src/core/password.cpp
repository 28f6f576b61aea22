#include "core/password.h"

#include <sodium.h>
#include <stdexcept>

namespace Password {

namespace {
void init()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

QString hash(const QString &plain)
{
    init();
    const QByteArray pw = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

bool verify(const QString &typed, const QString &stored, bool *upgrade)
{
    if (upgrade)
        *upgrade = false;
    if (isHash(stored)) {
        init();
        const QByteArray h = stored.toLatin1();
        const QByteArray pw = typed.toUtf8();
        return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
    }
    // Legacy row holding the password in the clear: exact comparison, then
    // the caller stores a hash instead. A value that may be a hash of any
    // other scheme ("$...") is never compared as text.
    if (stored.isEmpty() || stored.startsWith(QLatin1Char('$')) || typed != stored)
        return false;
    if (upgrade)
        *upgrade = true;
    return true;
}

} // namespace Password
