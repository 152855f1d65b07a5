#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace aldmere {

// An attached object as stored in an OLE_Object field: the file's name, its
// type (a MIME type name) and its bytes, unchanged.
struct AttachedObject {
    QString name;
    QString type;
    QByteArray data;
};

// The stored form: "ALDOBJ", a version byte (1), the name and the type each as
// a 16-bit big-endian byte count and UTF-8 text, then the data as a 64-bit
// big-endian byte count and the bytes; nothing follows. The README describes it
// for other tools.
QByteArray encodeObject(const AttachedObject &object);
// Nothing (and *error says why) when the bytes are not a whole object of this form.
std::optional<AttachedObject> decodeObject(const QByteArray &stored, QString *error = nullptr);

} // namespace aldmere
