#pragma once

#include "fielddef.h"
#include "sections.h"

#include <QString>
#include <QStringList>

namespace aldmere {

// A full-text index over the fields a section's Find and Search read, kept by
// the engine in the same transaction as each row. It only ever narrows: a Like
// answered through it still tests every row it names.
struct SearchIndex {
    QString name;       // of the index in the file; empty when there is none
    QString table;      // the entry table it covers
    QString key;        // that table's counter
    QStringList fields; // the fields it covers, in order

    bool isEmpty() const { return name.isEmpty(); }
    bool covers(const QString &field) const { return fields.contains(field, Qt::CaseInsensitive); }
};

// The fields a free-text search looks in, in the order of the criteria.
QStringList searchedFields(Section section);

// The index a table of a file has by design; empty for tables without one.
SearchIndex searchIndexOf(DbFile file, const QString &table);

} // namespace aldmere
