#pragma once
#include <QString>

// Login passwords are kept as argon2id hash strings (libsodium), never in the clear.
namespace Password {

// Hash string of `plain` (starts with "$argon2id$").
QString hash(const QString &plain);

// True when `stored` is a hash string (as opposed to a legacy plain-text password).
bool isHash(const QString &stored);

// Exact, case-sensitive check of a typed password against a stored value.
// A stored hash is verified; a legacy plain-text value must match exactly, and
// `upgrade` is then set so that the caller rewrites it as a hash.
bool verify(const QString &typed, const QString &stored, bool *upgrade = nullptr);

} // namespace Password
