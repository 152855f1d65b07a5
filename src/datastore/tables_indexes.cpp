#include "duelist.h"
#include "schema.h"
#include "sections.h"

namespace aldmere::schema {

QList<IndexDef> indexedFields(const DatabaseDef &database, const TableDef &table)
{
    QList<IndexDef> indexes;
    const FieldDef *id = table.field(QStringLiteral("ID"));
    if (id && id->type != FieldType::Counter)
        indexes << IndexDef{{id->name}, {}};
    for (const SectionInfo &s : allSections()) {
        if (s.file == database.file && table.name.compare(s.entryTable, Qt::CaseInsensitive) == 0) {
            indexes << IndexDef{{s.sortField}, {}};
            if (s.section == Section::Human)
                indexes << IndexDef{{QStringLiteral("Ostrel")}, {}}; // the re-sort finds its marked row by it
        }
    }
    // What Is Due reads its dates by range, and the rest of its lines from
    // the same index.
    indexes << dueIndexes(database.file, table.name);
    // Graphs count a field of few values by its values, which an index lists
    // with their rows without reading the rows.
    if (database.file == DbFile::Event && table.name == QLatin1String("Details"))
        indexes << IndexDef{{QStringLiteral("Event_Category")}, {}};
    if (database.file == DbFile::Data)
        indexes << IndexDef{{QStringLiteral("Data")}, {}};
    if (table.name == QLatin1String("Report_Selections"))
        indexes << IndexDef{{QStringLiteral("Report_Section")}, {}};
    return indexes;
}

QList<IndexDef> supersededIndexes(const DatabaseDef &database, const TableDef &table)
{
    // Earlier versions indexed What Is Due's dates alone; later ones its
    // actions and training done or not, by date and then the done field, so
    // that the list stepped over every done one up to its last day.
    QList<IndexDef> indexes;
    for (const IndexDef &due : dueIndexes(database.file, table.name)) {
        indexes << IndexDef{{due.fields.first()}, {}};
        if (!due.emptyField.isEmpty()) {
            QStringList whole = due.fields;
            whole.removeOne(due.emptyField);
            whole.insert(1, due.emptyField);
            indexes << IndexDef{whole, {}};
        }
    }
    return indexes;
}

} // namespace aldmere::schema
