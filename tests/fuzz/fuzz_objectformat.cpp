// Attached objects as stored in an OLE_Object field: any bytes are either
// refused with a reason or decoded into an object whose encoding decodes to
// the same object; a stored form written by this program is reproduced exactly.

#include "objectformat.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool same(const aldmere::AttachedObject &a, const aldmere::AttachedObject &b)
{
    return a.name == b.name && a.type == b.type && a.data == b.data;
}

// The raw text at a 16-bit count; the object decoded, so it is there.
QByteArray rawText(const QByteArray &bytes, qsizetype *at)
{
    const qsizetype count = (quint8(bytes.at(*at)) << 8) | quint8(bytes.at(*at + 1));
    const QByteArray text = bytes.mid(*at + 2, count);
    *at += 2 + count;
    return text;
}

bool validUtf8(const QByteArray &text)
{
    return QString::fromUtf8(text).toUtf8() == text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace aldmere;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<AttachedObject> object = decodeObject(bytes, &error);
    if (!object) {
        check(!error.isEmpty());
        return 0;
    }
    const QByteArray stored = encodeObject(*object);
    const std::optional<AttachedObject> again = decodeObject(stored);
    check(again.has_value() && again->data == object->data);
    // Names of broken UTF-8 read with replacement characters, which may not
    // fit the 16-bit count again; those are cut, the rest must be kept.
    if (object->name.toUtf8().size() <= 0xFFFF && object->type.toUtf8().size() <= 0xFFFF)
        check(same(*again, *object));
    // Valid UTF-8 in both texts: the bytes themselves come back.
    qsizetype at = 7; // after "ALDOBJ" and the version
    const QByteArray name = rawText(bytes, &at);
    const QByteArray type = rawText(bytes, &at);
    if (validUtf8(name) && validUtf8(type))
        check(stored == bytes);
    return 0;
}
