/*
 * Describes Risk.MDB. riskDatabase gathers five tables: Detail, Hazard, Risk_Tbl, Notes and
 * Action, built from the field helpers of the build namespace. Detail numbers its rows with a
 * counter ID, the other four hold a long ID, and Action adds a counter ID1 of its own. actionTable
 * alone sits outside the anonymous namespace, because tables_shared.h declares it for reuse; the
 * other builders stay local to this file.
 */
#include "schema.h"
#include "schemabuild.h"
#include "tables_shared.h"

namespace aldmere::schema {

using namespace build;

// Every database that includes the Action layout gets it from here, so a change to a field changes
// all of them at once.
TableDef actionTable()
{
    // ID is a long and ID1 a counter. Each dated step (by, raised, reply, review, completed) is a
    // datePair called with its name only, while Detail below passes sizes explicitly.
    return table("Action",
                 longInt("ID"),
                 counter("ID1"),
                 text("Action_Title", 40),
                 text("Action_Required", 250),
                 text("Action_By", 35),
                 datePair("Action_By_Date"),
                 text("Action_Priority", 20),
                 datePair("Action_Raised_Date"),
                 text("Action_Reply", 1000),
                 text("Action_Reply_By", 35),
                 datePair("Action_Reply_Date"),
                 text("Action_Review", 1000),
                 text("Action_Review_By", 35),
                 datePair("Action_Review_Date"),
                 text("Action_Status", 25),
                 dbl("Action_Value"),
                 datePair("Action_Date_Completed"),
                 text("RefNo_Date_Action_Title", 120));
}

namespace {

// Detail is the one table in this database with a counter ID, so indexedFields gives it no ID
// index from that rule. Its Ostrel text of 10 matches the Ostrel of Human's Details and of every
// Data.MDB list table.
TableDef riskDetailTable()
{
    // Assessed_Date and Assessed_Next pass 12 and 10 to datePair, exactly as Human's Details table
    // does.
    return table("Detail",
                 counter("ID"),
                 text("Risk_Reference", 15),
                 text("Report", 80),
                 text("Risk_Description", 45),
                 text("Type", 40),
                 text("Location_Area", 30),
                 text("Work_Activity_Operation", 250),
                 text("Task_Equipment", 250),
                 text("Assessed_By", 35),
                 datePair("Assessed_Date", 12, 10),
                 text("Assessed_Period", 10),
                 datePair("Assessed_Next", 12, 10),
                 object("OLE_Object"),
                 text("Ostrel", 10));
}

// Hazard is a flat record: one long ID followed by text and date fields. Order_No at 7 and
// Invoice_No at 10 are its tightest limits.
TableDef hazardTable()
{
    return table("Hazard",
                 longInt("ID"),
                 text("Identification_Risk_Hazard_FM", 200),
                 text("Equipment_Function", 200),
                 text("Hazardous_Event_Fault", 600),
                 text("COSHH_Reference", 15),
                 text("Guide_Word", 100),
                 text("Deviation", 100),
                 text("Project_Title", 50),
                 text("Drawing_Prog_Ref", 35),
                 text("Drawing_Prog_Rev", 20),
                 datePair("Meeting_Date"),
                 datePair("Drawing_Prog_Date"),
                 text("Team", 250),
                 text("Line_Section", 230),
                 text("Design_Intention", 230),
                 text("SubTask_Component", 250),
                 text("Regulations_Standards_Reference", 600),
                 text("Contractor", 200),
                 text("Order_No", 7),
                 text("Invoice_No", 10),
                 text("Serial_No", 15));
}

// Risk_Tbl mixes single fields with two generated groups, gridCells() and series("Check_", 1, 10,
// 80, 2). The names and sizes of those fields come from the build helpers, not from this list.
TableDef riskTable()
{
    // Each rating number and grid reference holds at most 2 characters, and Time and Task only 1,
    // so a wider code does not fit.
    return table("Risk_Tbl",
                 longInt("ID"),
                 text("Caused_Other_Risk", 15),
                 text("Authority", 30),
                 text("Risk_Management", 25),
                 text("Managed_by", 25),
                 text("Existing_Controls_Effective", 3),
                 text("Existing_Controls_Ref", 8),
                 text("Time", 1),
                 text("Task", 1),
                 gridCells(),
                 text("Risk_Rating_Without_Controls_Number", 2),
                 text("Risk_Rating_Without_Controls_Grid_Ref", 2),
                 text("Risk_Rating_With_Existing_Controls_Number", 2),
                 text("Risk_Rating_With_Existing_Controls_Grid_Ref", 2),
                 text("Risk_Rating_With_Additional_Controls_Number", 2),
                 text("Risk_Rating_With_Additional_Controls_Grid_Ref", 2),
                 text("Existing_Controls", 200),
                 text("Existing_Controls_Contact", 60),
                 text("Existing_Controls_Immediate", 60),
                 text("Existing_Controls_Basic", 60),
                 text("Remaining_Risk", 200),
                 text("Remaining_Risk_Contact", 60),
                 text("Remaining_Risk_Immediate", 60),
                 text("Remaining_Risk_Basic", 60),
                 text("Classification", 100),
                 text("IRS_Element_Number", 18),
                 text("Notification_to_Parties", 180),
                 text("Escalation_Factor", 250),
                 text("Escalation_Factor_Control", 250),
                 text("Recovery_Preparedness", 250),
                 text("Assumptions_Shortfalls", 250),
                 text("Check_List_Title", 30),
                 series("Check_", 1, 10, 80, 2),
                 text("Check_Notes", 300));
}

TableDef notesTable()
{
    // The conclusion and the closing each pair a name of 35 with a datePair, the same pairing
    // Action uses for its reply and review.
    return table("Notes",
                 longInt("ID"),
                 text("Notes", 250),
                 text("Possible_Cause", 250),
                 text("Consequence_Resulting_in_Loss_Effect", 600),
                 text("Person_Property_Env_at_Risk", 250),
                 text("Barriers", 150),
                 // The views exchange the amounts as the numeric box's text, so text they stay.
                 text("Exposure_Liability_Before", 20),
                 text("Exposure_Liability_After", 20),
                 text("Reduced_Liability", 20),
                 text("Benefit", 20),
                 text("Cost_to_Reduce_Risk", 20),
                 text("Resource_to_Manage_Risk", 200),
                 text("Priority", 10),
                 text("Notes_Detailed", 2000),
                 text("Conclusion", 600),
                 text("Conclusion_By", 35),
                 datePair("Conclusion_Date"),
                 text("Closed_By", 35),
                 datePair("Closed_Date"));
}

} // namespace

// Tagged DbFile::Risk and named Risk.MDB. indexedFields receives this definition to decide which
// of its tables get indexes.
DatabaseDef riskDatabase()
{
    // Action comes last, after the four tables built only here.
    return {DbFile::Risk,
            QStringLiteral("Risk.MDB"),
            {riskDetailTable(), hazardTable(), riskTable(), notesTable(), actionTable()}};
}

} // namespace aldmere::schema
