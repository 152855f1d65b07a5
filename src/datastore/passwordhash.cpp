#include "passwordhash.h"

#include <QByteArray>

#include <sodium.h>

#include <algorithm>

namespace aldmere {

namespace {

bool sodiumReady()
{
    // sodium_init is safe to call again, but once is enough.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString prefix(int length)
{
    return PasswordHash::scheme() + QLatin1Char(':') + QString::number(length) + QLatin1Char(':');
}

// The libsodium part of a stored text, or empty when the form is not ours.
QByteArray hashPart(const QString &stored, int *length)
{
    const QString head = PasswordHash::scheme() + QLatin1Char(':');
    if (!stored.startsWith(head))
        return {};
    const qsizetype colon = stored.indexOf(QLatin1Char(':'), head.size());
    if (colon < 0)
        return {};
    const QStringView digits = QStringView(stored).mid(head.size(), colon - head.size());
    // Only plain decimal digits, so that "+3" or " 3" are not taken for 3.
    if (digits.isEmpty() || digits.size() > 4 ||
        std::any_of(digits.begin(), digits.end(), [](QChar c) { return c < u'0' || c > u'9'; }))
        return {};
    const int n = digits.toInt();
    const QByteArray hash = stored.mid(colon + 1).toLatin1();
    if (!hash.startsWith("$argon2id$"))
        return {};
    *length = n;
    return hash;
}

} // namespace

QString PasswordHash::make(const QString &password)
{
    if (!sodiumReady())
        return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {}; // out of memory: no stored form rather than a weak one
    return prefix(int(password.size())) + QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString &stored, const QString &typed)
{
    int length = -1;
    const QByteArray hash = hashPart(stored, &length);
    // The slow hash is only worth computing when the length already agrees.
    if (hash.isEmpty() || typed.size() != length || !sodiumReady())
        return false;
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

int PasswordHash::storedLength(const QString &stored)
{
    int length = -1;
    return hashPart(stored, &length).isEmpty() ? -1 : length;
}

} // namespace aldmere
