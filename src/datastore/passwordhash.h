#pragma once

#include <QString>

namespace aldmere {

// The stored form of a user's password. It is a salted argon2id hash together
// with the password's length, because the login gives up once the typed text
// is more than two characters longer than the password:
//     "argon2id:<length>:<libsodium hash string>"
// A text without a known scheme never verifies, so a password left in the
// clear by some other tool cannot be used to log in.
class PasswordHash
{
public:
    static QString make(const QString &password);
    static bool verify(const QString &stored, const QString &typed);
    // The length of the password stored, or -1 when the form is not known.
    static int storedLength(const QString &stored);

    static QString scheme() { return QStringLiteral("argon2id"); }
};

} // namespace aldmere
