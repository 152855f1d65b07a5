#include "duelist.h"
#include "schema.h"
#include "sections.h"

namespace aldmere::schema {

QList<QStringList> indexedFields(const DatabaseDef &database, const TableDef &table)
{
    QList<QStringList> indexes;
    const FieldDef *id = table.field(QStringLiteral("ID"));
    if (id && id->type != FieldType::Counter)
        indexes << QStringList{id->name};
    for (const SectionInfo &s : allSections()) {
        if (s.file == database.file && table.name.compare(s.entryTable, Qt::CaseInsensitive) == 0) {
            indexes << QStringList{s.sortField};
            if (s.section == Section::Human)
                indexes << QStringList{QStringLiteral("Ostrel")}; // the re-sort finds its marked row by it
        }
    }
    // What Is Due reads its dates by range, and the rest of its lines from
    // the same index.
    indexes << dueIndexes(database.file, table.name);
    // Graphs count a field of few values by its values, which an index lists
    // with their rows without reading the rows.
    if (database.file == DbFile::Event && table.name == QLatin1String("Details"))
        indexes << QStringList{QStringLiteral("Event_Category")};
    if (database.file == DbFile::Data)
        indexes << QStringList{QStringLiteral("Data")};
    if (table.name == QLatin1String("Report_Selections"))
        indexes << QStringList{QStringLiteral("Report_Section")};
    return indexes;
}

QList<QStringList> supersededIndexes(const DatabaseDef &database, const TableDef &table)
{
    // Earlier versions indexed What Is Due's dates alone; its indexes now
    // lead with them.
    QList<QStringList> indexes;
    for (const QStringList &fields : dueIndexes(database.file, table.name))
        indexes << QStringList{fields.first()};
    return indexes;
}

} // namespace aldmere::schema
