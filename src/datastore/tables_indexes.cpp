#include "schema.h"
#include "sections.h"

namespace aldmere::schema {

QStringList indexedFields(const DatabaseDef &database, const TableDef &table)
{
    QStringList fields;
    const FieldDef *id = table.field(QStringLiteral("ID"));
    if (id && id->type != FieldType::Counter)
        fields << id->name;
    for (const SectionInfo &s : allSections()) {
        if (s.file == database.file && table.name.compare(s.entryTable, Qt::CaseInsensitive) == 0) {
            fields << s.sortField;
            if (s.section == Section::Human)
                fields << QStringLiteral("Ostrel"); // the re-sort finds its marked row by it
        }
    }
    // What Is Due reads these dates by range.
    for (const char *date : {"Action_By_Date_", "Assessed_Next_", "Next_Review_Date_", "Trained_By_Date_"}) {
        if (const FieldDef *f = table.field(QLatin1String(date)))
            fields << f->name;
    }
    if (database.file == DbFile::Data)
        fields << QStringLiteral("Data");
    if (table.name == QLatin1String("Report_Selections"))
        fields << QStringLiteral("Report_Section");
    return fields;
}

} // namespace aldmere::schema
