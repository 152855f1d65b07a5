/*
 * Defines the pick lists and the Data.MDB database built from them. pickLists holds one entry per
 * list, giving a table name and the length of its value; it is created on first call and shared by
 * reference after that. dataDatabase turns each entry into a table of the same name with three
 * fields, so the order of the list here is the order of the tables in the database.
 */
#include "schema.h"
#include "schemabuild.h"

namespace aldmere::schema {

using namespace build;

// Each list's length is the longest any calling field allows, so that no caller
// is refused a value that fits its own field.
const QList<PickListDef> &pickLists()
{
    // A function-local static, so C++ initialises it once, in a thread-safe way, and every caller
    // gets a reference to the same list. Lengths run from 10 for Period up to 100 for
    // Dangerous_Occur, Classification, Guideword and Deviation.
    static const QList<PickListDef> lists = {
        {QStringLiteral("Period"), 10},
        {QStringLiteral("Report"), 80},
        {QStringLiteral("TypesData"), 40},
        {QStringLiteral("Location_Area"), 40},
        {QStringLiteral("Job_Title"), 30},
        {QStringLiteral("Activity_Leading"), 30},
        {QStringLiteral("Activity_at_Time"), 30},
        {QStringLiteral("Category"), 30},
        {QStringLiteral("Injury_Type"), 50},
        {QStringLiteral("Accident"), 50},
        {QStringLiteral("Severity"), 50},
        {QStringLiteral("Nature"), 50},
        {QStringLiteral("Part_of_Body"), 30},
        {QStringLiteral("Occurances"), 50},
        {QStringLiteral("Nationality"), 30},
        {QStringLiteral("Interpreter"), 30},
        {QStringLiteral("Language"), 30},
        {QStringLiteral("Group_Category"), 30},
        {QStringLiteral("Disease_No_Name"), 30},
        {QStringLiteral("Dangerous_Occur"), 100},
        {QStringLiteral("Relationship"), 30},
        {QStringLiteral("Shift"), 20},
        {QStringLiteral("ReOccurrence"), 20},
        {QStringLiteral("Contact_Pers"), 60},
        {QStringLiteral("Contact_Eng"), 60},
        {QStringLiteral("Immediate_Acts"), 60},
        {QStringLiteral("Immediate_Cond"), 60},
        {QStringLiteral("Basic_Pers"), 60},
        {QStringLiteral("Basic_Job"), 60},
        {QStringLiteral("Classification"), 100},
        {QStringLiteral("System_Element"), 40},
        {QStringLiteral("Authority"), 30},
        {QStringLiteral("Guideword"), 100},
        {QStringLiteral("Deviation"), 100},
        {QStringLiteral("Local_Authority"), 50},
        {QStringLiteral("Type_of_Work"), 30},
        {QStringLiteral("Building"), 30},
        {QStringLiteral("Place_of_Event"), 20},
        {QStringLiteral("Region"), 20},
        {QStringLiteral("District"), 20},
        {QStringLiteral("Area_Place"), 20},
        {QStringLiteral("Rig_Name"), 25},
        {QStringLiteral("Client_Asset"), 25},
        {QStringLiteral("Room_Type"), 30},
        {QStringLiteral("Main_Fault"), 30},
        {QStringLiteral("Section_Fault"), 30},
        {QStringLiteral("Caused_Fault"), 30},
        {QStringLiteral("Fitting_Type"), 30},
        {QStringLiteral("Fitting_Material"), 30},
        {QStringLiteral("Appliance_Type"), 30},
        {QStringLiteral("Make_Model"), 30},
        {QStringLiteral("New_Used"), 30},
        {QStringLiteral("Type_of_Gas"), 30},
        {QStringLiteral("Module_Vent"), 30},
        {QStringLiteral("Means_of_Detection"), 30},
        {QStringLiteral("Process_Type"), 30},
        {QStringLiteral("Process"), 30},
        {QStringLiteral("Training_Course"), 30},
        {QStringLiteral("Status"), 25},
    };
    return lists;
}

DatabaseDef dataDatabase()
{
    // Starts with no tables; the loop adds one per pick list.
    DatabaseDef db{DbFile::Data, QStringLiteral("Data.MDB"), {}};
    for (const PickListDef &list : pickLists()) {
        // Worked example: the Severity entry gives a table named Severity with Data as Text of 50,
        // Description of 250 and Ostrel of 10. Only the length of Data differs from table to
        // table. The Data field is built inline so it can take the list's length, and
        // indexedFields indexes Data in every table of this database.
        db.tables.append({list.table,
                          {{QStringLiteral("Data"), FieldType::Text, list.length},
                           text("Description", 250),
                           text("Ostrel", 10)}});
    }
    return db;
}

} // namespace aldmere::schema
