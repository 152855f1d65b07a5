/*
 * Describes the Human.MDB database as plain values. humanDatabase gathers four table definitions:
 * Details, Post, Assess and Training. Each is built by a helper in the anonymous namespace from
 * the field builders brought in by using namespace build. Every table starts with an ID field, but
 * only Details numbers its rows with a counter; the other three hold a long ID. Assess is mostly
 * criterion() groups, each expanding one criterion name into four fields, with two groups written
 * out field by field.
 */
#include "schema.h"
#include "schemabuild.h"

namespace aldmere::schema {

using namespace build;

namespace {

// Details is the only table here whose ID is a counter, and indexedFields adds an ID index only
// when ID is not a counter, so Details gets none from that rule while Post, Assess and Training
// do.
TableDef humanDetailsTable()
{
    // Fields land in the table in the order given. The numbers are the text lengths, so a value
    // longer than its field does not fit. For example, Employee_Number and NOK_Employee_Number
    // both allow 13.
    return table("Details",
                 counter("ID"),
                 text("Employee_Number", 13),
                 text("Status", 10),
                 text("LastName", 14),
                 text("FirstName", 14),
                 text("Title", 4),
                 text("WorkAddress", 250),
                 text("WorkTelNo", 25),
                 text("Extension", 5),
                 text("WorkFaxNo", 25),
                 text("HomeAddress", 250),
                 text("HomeTelNo", 25),
                 text("MobileTelNo", 25),
                 text("Email", 60),
                 text("User1", 25),
                 text("Title_Init_Surname", 35),
                 text("Surname_Firstname_Title", 60),
                 text("Title_Init_Surname_Number", 35),
                 text("Assessed_By", 35),
                 datePair("Assessed_Date", 12, 10),
                 text("Assessed_Period", 10),
                 datePair("Assessed_Next", 12, 10),
                 text("Date_of_Birth", 15),
                 text("Sex", 10),
                 text("Nationality", 30),
                 text("Interpreter_Required", 30),
                 text("Language", 30),
                 text("Doctors_Name", 35),
                 text("Doctors_Address", 200),
                 text("Doctors_Telephone_Number", 25),
                 text("NOK_Relationship", 30),
                 text("NOK_Employee_Number", 13),
                 text("NOK_Name", 35),
                 text("NOK_Home_Address", 200),
                 text("NOK_Home_Telephone_Number", 25),
                 text("NOK_Nationality", 30),
                 text("NOK_Interpreter_Required", 30),
                 text("NOK_Language", 30),
                 text("NOK_Work_Address", 200),
                 text("NOK_Work_Telephone_Number", 25),
                 text("Ostrel", 10));
}

// Post's ID is a plain long rather than a counter, so indexedFields gives it an index.
TableDef postTable()
{
    return table("Post",
                 longInt("ID"),
                 text("Job_Title", 50),
                 text("Post_Job_Number", 20),
                 text("Appointment_Type", 30),
                 text("Length", 15),
                 datePair("Start_Date"),
                 longInt("Annual_Leave"),
                 longInt("Annual_Leave_Allowed"),
                 dbl("Start_Salary"),
                 text("Job_Description_Duties", 1000),
                 text("Job_Requirements_Person", 1000),
                 text("Additional_Benefits", 1000),
                 text("Special_Conditions", 1000),
                 text("Qualifications", 1000),
                 text("Courses_Attended", 1000),
                 text("Experience", 1000),
                 text("Previous_Employment", 1000),
                 text("Medical", 600),
                 text("Medical_Risk", 600),
                 text("Development", 2000),
                 text("Interests", 2000),
                 text("Languages", 2000),
                 text("Other_Information", 2000),
                 text("Notes", 250),
                 object("OLE_Object"));
}

// One assessment criterion: awarded score, possible score, performance and evidence texts.
QList<FieldDef> criterion(const char *score)
{
    // The name is read as Latin-1, which covers the plain ASCII names passed in below.
    const QString s = QString::fromLatin1(score);
    // Worked example: criterion("Knowledge") yields Knowledge and Knowledge_Possible as Long with
    // length 0, then Knowledge_Performance and Knowledge_Notes as Memo of 600, in that order.
    // table() accepts this list among single fields, so the four fields sit in the table in place.
    return {{s, FieldType::Long, 0},
            {s + QStringLiteral("_Possible"), FieldType::Long, 0},
            {s + QStringLiteral("_Performance"), FieldType::Memo, 600},
            {s + QStringLiteral("_Notes"), FieldType::Memo, 600}};
}

// The Leadership, Communication, Personal and Final totals and their possibles are ordinary stored
// Long fields; nothing here derives them from the criterion scores.
TableDef assessTable()
{
    // The two hand-written groups cannot come from criterion().
    // criterion("Relationship_Employees") would give Relationship_Employees_Possible, and
    // criterion("Systems_Procedures") would give names without the extra l, so writing the fields
    // out keeps the exact stored names.
    return table("Assess",
                 longInt("ID"),
                 criterion("Knowledge"),
                 criterion("Supervisory"),
                 criterion("Planning_Organising"),
                 criterion("Competence"),
                 criterion("Reasoning_Skills"),
                 criterion("Definition"),
                 criterion("Originality"),
                 criterion("Priorities"),
                 criterion("Control"),
                 criterion("Relationship_Management"),
                 criterion("Relationship_Colleagues"),
                 // The stored layout spells these two criteria's fields irregularly.
                 longInt("Relationship_Employees"),
                 longInt("Relationship_Employees_possible"),
                 memo("Relationship_Employees_Performance", 600),
                 memo("Relationship_Employees_Notes", 600),
                 criterion("Relationship_Customers_Clients"),
                 criterion("Communications_Oral"),
                 criterion("Communications_Tel"),
                 criterion("Communications_Meetings"),
                 criterion("Communications_Written"),
                 criterion("Communications_Technological"),
                 criterion("Conduct"),
                 criterion("Attitude"),
                 criterion("Adjustment_Change"),
                 criterion("Timekeeping"),
                 criterion("Financial"),
                 criterion("Quality_Quantity"),
                 longInt("Systems_Procedures"),
                 longInt("Systems_Proceduresl_Possible"),
                 memo("Systems_Proceduresl_Performance", 600),
                 memo("Systems_Proceduresl_Notes", 600),
                 criterion("Health_Safety"),
                 criterion("Other1"),
                 longInt("Leadership_Total"),
                 longInt("Leadership_Possible"),
                 longInt("Communication_Total"),
                 longInt("Communication_Possible"),
                 longInt("Personal_Total"),
                 longInt("Personal_Possible"),
                 longInt("Final_Total"),
                 longInt("Final_Possible"),
                 text("Passed_Failed", 20),
                 text("Company_Aims_Current", 600),
                 text("Employee_Aims_Current", 600),
                 text("Assessors_Comments", 600),
                 text("Employees_Comments", 600),
                 text("Other_Information", 600),
                 text("Notes", 250));
}

// Training holds both a long ID, which indexedFields indexes, and a counter ID1, so each row has
// its own number beside the ID it carries.
TableDef trainingTable()
{
    return table("Training",
                 longInt("ID"),
                 counter("ID1"),
                 text("Training_Course_Title", 30),
                 datePair("Trained_By_Date"),
                 text("Training_Required", 250),
                 datePair("Training_Date_Completed"),
                 text("RefNo_Date_Training", 120));
}

} // namespace

// The only function here with external linkage. The DbFile::Human tag is what code such as
// indexedFields compares against database.file.
DatabaseDef humanDatabase()
{
    // Tables are listed as Details, Post, Assess, Training, and each helper builds a fresh
    // TableDef on every call.
    return {DbFile::Human,
            QStringLiteral("Human.MDB"),
            {humanDetailsTable(), postTable(), assessTable(), trainingTable()}};
}

} // namespace aldmere::schema
