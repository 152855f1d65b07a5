#include "schema.h"
#include "schemabuild.h"

namespace aldmere::schema {

using namespace build;

namespace {

// The header lines of a printed report, kept alike by the saved selections
// and the print header.
QList<FieldDef> printHeaderFields()
{
    return {text("Report_Title", 55),
            text("Report_Issue", 20),
            text("Reply_to", 35),
            text("Company", 40),
            text("Operation", 25),
            text("Time", 25),
            text("Responsible", 25),
            text("Consulted", 25),
            text("In_Loop", 25),
            text("SMS", 25),
            text("Start_Condition", 25),
            text("Finish_Condition", 25),
            text("Task_Heading", 25),
            text("Barriers", 25)};
}

TableDef reportSelectionsTable()
{
    return table("Report_Selections",
                 counter("ID"),
                 text("Report_Section", 5),
                 text("Report_Type", 60),
                 printHeaderFields(),
                 text("UserHead1", 10),
                 text("UserField1", 25),
                 text("UserHead2", 10),
                 text("UserField2", 25),
                 text("Field01", 50),
                 text("Option01", 5),
                 text("Find01", 35),
                 text("Field02", 50),
                 text("Option02", 5),
                 text("Find02", 35),
                 text("Field03", 50),
                 text("Option03", 5),
                 text("Find03", 35),
                 text("Field04", 50),
                 text("Option04", 5),
                 text("Find04", 35),
                 text("FieldOrder", 50),
                 text("Ass_Des", 50),
                 text("Output", 50));
}

// The print header the report layouts read; rewritten before every run.
TableDef printingTable()
{
    return table("Printing",
                 printHeaderFields(),
                 // The user fields are spelt otherwise here than in Report_Selections.
                 text("Userhead1", 10),
                 text("Userfield1", 25),
                 text("Userhead2", 10),
                 text("Userfield2", 25));
}

} // namespace

DatabaseDef prtHeadDatabase()
{
    return {DbFile::PrtHead, QStringLiteral("Prt_Head.mdb"), {reportSelectionsTable(), printingTable()}};
}

} // namespace aldmere::schema
