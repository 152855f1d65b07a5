#pragma once

#include "fielddef.h"

#include <QStringList>

namespace aldmere::schema {

// Every table of the seven files of a data directory, written once here and
// used to create files, to know field types and to offer field lists.
const QList<DatabaseDef> &all();
const DatabaseDef &database(DbFile file);

// One pick list of Data.MDB: its table and the longest value any caller allows.
struct PickListDef {
    QString table;
    int length = 30;
};
const QList<PickListDef> &pickLists();

// The indexes of a table: the key of detail rows, the browse order of the
// entries, the dates What Is Due reads, the value of pick lists, the section
// of saved selections and a field graphs count by its values.
QList<IndexDef> indexedFields(const DatabaseDef &database, const TableDef &table);
// Indexes earlier versions made that one of those now stands in for: an
// older file loses them when it gains their successor.
QList<IndexDef> supersededIndexes(const DatabaseDef &database, const TableDef &table);

// The definitions of each file (one source file each).
DatabaseDef humanDatabase();
DatabaseDef riskDatabase();
DatabaseDef coshhDatabase();
DatabaseDef eventDatabase();
DatabaseDef dataDatabase();
DatabaseDef userDatabase();
DatabaseDef prtHeadDatabase();

} // namespace aldmere::schema
