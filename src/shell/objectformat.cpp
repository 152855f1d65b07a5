/*
 * Turns an AttachedObject into one byte string and back. encodeObject writes the magic text, a
 * version byte, the name and the type as length-prefixed UTF-8, then the data with a 64-bit
 * length, every number big-endian. decodeObject walks the same layout with Reader, which checks
 * each length against the bytes left. It rejects wrong magic, another version, a short read or
 * trailing bytes, reporting which through fail. The two functions must change together, since
 * decodeObject accepts exactly what encodeObject writes and nothing more.
 */
#include "objectformat.h"

#include <QtEndian>

namespace aldmere {

namespace {

const QByteArray magic("ALDOBJ");
constexpr char version = 1;

// Appends value as sizeof(T) big-endian bytes; for example put<quint16>(out, 300) appends 0x01
// 0x2C.
template <class T> void put(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// Reads forward through the stored bytes; every length is checked against
// what is left before it is used, so damaged input can only fail.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    qsizetype left() const { return m_bytes.size() - m_pos; }
    template <class T> bool number(T *value)
    {
        if (left() < qsizetype(sizeof(T)))
            return false;
        *value = qFromBigEndian<T>(m_bytes.constData() + m_pos);
        m_pos += sizeof(T);
        return true;
    }
    // count comes from the stream as an unsigned 64-bit number, so it is compared before being
    // narrowed to qsizetype; a count above what is left fails without moving the position.
    bool bytes(quint64 count, QByteArray *out)
    {
        if (count > quint64(left()))
            return false;
        *out = m_bytes.mid(m_pos, qsizetype(count));
        m_pos += qsizetype(count);
        return true;
    }
    bool text(QString *out)
    {
        quint16 size = 0;
        QByteArray utf8;
        if (!number(&size) || !bytes(size, &utf8))
            return false;
        *out = QString::fromUtf8(utf8);
        return true;
    }

private:
    // Held by reference, so a Reader must not outlive the array it reads.
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
};

// Name and type lengths are written in 16 bits, so the text loses one code unit from its end at a
// time until its UTF-8 fits in 65535 bytes.
QByteArray utf8Within(QString text)
{
    QByteArray utf8 = text.toUtf8();
    while (utf8.size() > 0xFFFF) {
        text.chop(1);
        utf8 = text.toUtf8();
    }
    return utf8;
}

std::optional<AttachedObject> fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

} // namespace

QByteArray encodeObject(const AttachedObject &object)
{
    const QByteArray name = utf8Within(object.name);
    const QByteArray type = utf8Within(object.type);
    QByteArray out;
    out.reserve(magic.size() + 1 + 2 + name.size() + 2 + type.size() + 8 + object.data.size());
    out.append(magic);
    out.append(version);
    put<quint16>(out, quint16(name.size()));
    out.append(name);
    put<quint16>(out, quint16(type.size()));
    out.append(type);
    put<quint64>(out, quint64(object.data.size()));
    out.append(object.data);
    return out;
}

std::optional<AttachedObject> decodeObject(const QByteArray &stored, QString *error)
{
    if (!stored.startsWith(magic))
        return fail(error, QStringLiteral("not an attached object"));
    Reader in(stored);
    QByteArray head;
    // Cannot fail here, because startsWith has already proved the magic bytes are present; the
    // call only moves the position past them.
    in.bytes(quint64(magic.size()), &head);
    quint8 v = 0;
    if (!in.number(&v) || v != version)
        return fail(error, QStringLiteral("unknown version"));
    AttachedObject object;
    quint64 size = 0;
    if (!in.text(&object.name) || !in.text(&object.type) || !in.number(&size) || !in.bytes(size, &object.data))
        return fail(error, QStringLiteral("cut short"));
    if (in.left() != 0)
        return fail(error, QStringLiteral("bytes after the data"));
    return object;
}

} // namespace aldmere
