/*
 * Describes the search index of each section's entry table: the fields a text search covers, the
 * key that ties a hit back to its row, and the name the index is stored under. searchIndexOf finds
 * the section whose file and entry table match, then takes that table's counter from the schema as
 * the key, alongside searchedFields for the section.
 */
#include "searchindex.h"

#include "schema.h"

namespace aldmere {

QStringList searchedFields(Section section)
{
    // Date fields here carry no trailing underscore, unlike the names in the report field lists.
    switch (section) {
    case Section::Human:
        return {QStringLiteral("Title_Init_Surname_Number"), QStringLiteral("WorkAddress"), QStringLiteral("WorkTelNo"),
                QStringLiteral("Extension"), QStringLiteral("WorkFaxNo"), QStringLiteral("MobileTelNo"),
                QStringLiteral("Email"), QStringLiteral("HomeAddress"), QStringLiteral("HomeTelNo"),
                QStringLiteral("User1"), QStringLiteral("Assessed_By"), QStringLiteral("Assessed_Date"),
                QStringLiteral("Assessed_Period"), QStringLiteral("Assessed_Next")};
    case Section::Risk:
        return {QStringLiteral("Risk_Description"), QStringLiteral("Risk_Reference"), QStringLiteral("Type"),
                QStringLiteral("Location_Area"), QStringLiteral("Report"), QStringLiteral("Work_Activity_Operation"),
                QStringLiteral("Task_Equipment"), QStringLiteral("Assessed_By"), QStringLiteral("Assessed_Date"),
                QStringLiteral("Assessed_Period"), QStringLiteral("Assessed_Next")};
    case Section::COSHH:
        return {QStringLiteral("COSHH_Reference"), QStringLiteral("Substance_Name"),
                QStringLiteral("Task_Process_Description"), QStringLiteral("Synonyms_Trade_Names"),
                QStringLiteral("Supplier"), QStringLiteral("Supplier_Telephone"), QStringLiteral("Supplier_Fax"),
                QStringLiteral("Emergency_Telephone"), QStringLiteral("Review_By"), QStringLiteral("Review_Date"),
                QStringLiteral("Period"), QStringLiteral("Next_Review_Date")};
    case Section::Event:
        return {QStringLiteral("Event_Reference"), QStringLiteral("Number_Injuries"), QStringLiteral("Number_Fatalities"),
                QStringLiteral("Reporters_Name"), QStringLiteral("Reporters_Job_Title"),
                QStringLiteral("Reporters_Telephone_Number"), QStringLiteral("Description_of_Event"),
                QStringLiteral("Activity_Leading_to_Event"), QStringLiteral("Activity_at_Time_of_Event"),
                QStringLiteral("Event_Category"), QStringLiteral("Event_Date"), QStringLiteral("Job_Number"),
                QStringLiteral("Event_Input_Date"), QStringLiteral("Event_Time")};
    }
    // A Section value outside the four cases gets an empty list.
    return {};
}

SearchIndex searchIndexOf(DbFile file, const QString &table)
{
    // The first section matching both the file and the table, ignoring case, decides the result.
    for (const SectionInfo &s : allSections()) {
        if (s.file != file || s.entryTable.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        const TableDef *def = schema::database(file).table(s.entryTable);
        const FieldDef *key = def ? def->counter() : nullptr;
        // A missing table definition or a table without a counter returns an empty SearchIndex at
        // once, without trying later sections.
        if (!key)
            return {};
        // Names come from the section's entryTable, not from the caller's argument, so asking for
        // details of a table defined as Details gives Search_Details.
        return {QStringLiteral("Search_") + s.entryTable, s.entryTable, key->name, searchedFields(s.section)};
    }
    return {};
}

} // namespace aldmere
