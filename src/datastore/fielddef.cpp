/*
 * Looks tables up in a database and fields up in a table. Each lookup is linear, matches names
 * without regard to case, and lets the first match win. It returns a pointer into the owning list,
 * or nullptr when nothing matches.
 */
#include "fielddef.h"

namespace aldmere {

const FieldDef *TableDef::field(const QString &fieldName) const
{
    for (const FieldDef &f : fields) {
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

const FieldDef *TableDef::counter() const
{
    for (const FieldDef &f : fields) {
        if (f.type == FieldType::Counter)
            return &f;
    }
    return nullptr;
}

const TableDef *DatabaseDef::table(const QString &tableName) const
{
    for (const TableDef &t : tables) {
        if (t.name.compare(tableName, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

} // namespace aldmere
