#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace aldmere {

// The kinds of field the data files store.
enum class FieldType {
    Text,    // text of at most `width` characters
    Memo,    // long text; `width` is the most a view accepts
    Long,    // 32-bit whole number
    Double,  // floating point number
    Counter, // long integer numbered by the engine, never reused
    Object,  // attached object (binary)
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0; // text and memo only; 0 where no width applies

    bool isText() const { return type == FieldType::Text || type == FieldType::Memo; }
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;

    // Names are matched without regard to case.
    const FieldDef *field(const QString &fieldName) const;
    bool hasField(const QString &fieldName) const { return field(fieldName) != nullptr; }
    // The counter field, or nullptr when the table has none.
    const FieldDef *counter() const;
};

// An index of a table: its fields in order, and, where `emptyField` is named,
// only the rows whose field of that name is null or empty text.
struct IndexDef {
    QStringList fields;
    QString emptyField;

    bool operator==(const IndexDef &) const = default;
};

// Which of the seven files of a data directory.
enum class DbFile { Human, Risk, COSHH, Event, Data, User, PrtHead };

struct DatabaseDef {
    DbFile file;
    QString fileName; // as the program spells it, e.g. "Human.MDB"
    QList<TableDef> tables;

    const TableDef *table(const QString &tableName) const;
};

} // namespace aldmere
