/*
 * Defines the Event database, Event.MDB, with six tables. Details holds the event under a counter
 * ID, while Info, Invest, Injured and Witness carry a long-integer ID. Injured and Witness also
 * have a counter of their own, ID_List, and a nine-character ID_List_Full. lossMatrix builds its
 * fields in a loop and is spliced into Invest, just as gridCells is spliced into Details. The last
 * table, actionTable, comes from tables_shared.h.
 */
#include "schema.h"
#include "schemabuild.h"
#include "tables_shared.h"

namespace aldmere::schema {

using namespace build;

namespace {

// The counts of injuries and fatalities are long integers; almost everything else is text, with
// Event_Time held in five characters, as in 14:30. Each of the three ratings keeps a two-character
// number and a two-character grid reference: potential, actual and residual, the P, A and R
// choices seeded into Config_Events.
TableDef eventDetailsTable()
{
    return table("Details",
                 counter("ID"),
                 text("Event_Reference", 15),
                 text("Job_Number", 10),
                 longInt("Number_Injuries"),
                 longInt("Number_Fatalities"),
                 text("Reporters_Name", 35),
                 text("Reporters_Job_Title", 30),
                 text("Reporters_Telephone_Number", 25),
                 text("Originators_Name", 35),
                 text("Description_of_Event", 250),
                 text("Activity_Leading_to_Event", 30),
                 text("Activity_at_Time_of_Event", 30),
                 text("Event_Category", 250),
                 datePair("Event_Date", 15, 12),
                 text("Event_Time", 5),
                 datePair("Event_Input_Date", 15, 12),
                 text("Risk_Removed", 10),
                 text("Event_Potential_Number", 2),
                 text("Event_Actual_Number", 2),
                 text("Event_Residual_Number", 2),
                 text("Event_Potential_Grid_Ref", 2),
                 text("Event_Actual_Grid_Ref", 2),
                 text("Event_Residual_Grid_Ref", 2),
                 gridCells(),
                 text("Ostrel", 10));
}

// Where the event happened, under what conditions and with what equipment. Long narratives are
// memo fields of 600 to 2000 characters, and short facts are text. The three Existing_Controls and
// three Remaining_Risk fields share a size of 60, and COSHH_Reference keeps the 15 characters of
// the COSHH Details reference.
TableDef infoTable()
{
    return table("Info",
                 longInt("ID"),
                 text("Address_Where_Event_Took_Place", 200),
                 text("PostCode", 10),
                 text("Local_Authority", 50),
                 text("Company_In_Control", 120),
                 text("Work_Related", 10),
                 text("Event_Type_of_Work", 30),
                 text("Lost_Time_incident", 12),
                 text("Damage_to_Life", 12),
                 text("Damage_to_property", 12),
                 text("Damage_to_Environment", 12),
                 text("Place_of_Event", 20),
                 text("Region", 20),
                 text("District", 20),
                 text("Area_Place", 20),
                 text("Location", 40),
                 text("Rig_Name", 25),
                 text("Client_Asset", 25),
                 text("Risk_Reference", 15),
                 text("COSHH_Reference", 15),
                 text("IRS_Element_Number", 18),
                 memo("Weather_Conditions", 600),
                 text("Wind_Speed", 15),
                 text("Direction", 5),
                 memo("Occurrences_Before_Event", 1000),
                 memo("Occurrences_During_Event", 1000),
                 memo("Occurrences_After_Event", 1000),
                 memo("Actions_Taken_at_Time_of_Event", 1000),
                 text("Existing_Controls_Contact", 60),
                 text("Existing_Controls_Immediate", 60),
                 text("Existing_Controls_Basic", 60),
                 text("Remaining_Risk_Contact", 60),
                 text("Remaining_Risk_Immediate", 60),
                 text("Remaining_Risk_Basic", 60),
                 memo("Occupants", 600),
                 text("Building", 30),
                 text("Room_Type", 30),
                 text("Landlord", 200),
                 text("Landlord_Telephone", 25),
                 text("Rented_Premises", 10),
                 text("What_Was_Main_Fault", 30),
                 text("Section_Fault", 30),
                 text("What_Caused_Fault", 30),
                 text("FittingType", 30),
                 text("Fitting_Material", 30),
                 text("Appliance_Type", 30),
                 text("Make_Model", 30),
                 text("Serial_Number", 30),
                 text("New_Used", 30),
                 text("Type_of_Gas", 30),
                 text("Installed_By", 200),
                 text("Date_Installed", 15),
                 text("Last_Serviced_By", 200),
                 text("Last_Service_Date", 15),
                 text("Process_Type", 30),
                 text("Process", 30),
                 memo("Cause_of_Discharge", 1000),
                 memo("Extent_of_Discharge", 1000),
                 text("Total_Quantity_Discharge", 30),
                 text("Duration_of_Discharge", 30),
                 text("HC_Inventory", 30),
                 text("Means_of_Detection", 30),
                 text("Module_Ventilation", 30),
                 text("Sides_Enclosed", 30),
                 text("Module_Volume", 30),
                 text("Air_Changes_Hour", 30),
                 text("System_Pressure_Allowable", 30),
                 text("System_Pressure_Actual", 30),
                 memo("Ignition", 1000),
                 memo("Emergency_Action", 1000),
                 memo("Customer_Equipment", 2000),
                 memo("SubContractor_Equipment", 2000),
                 memo("SubContractor_Services", 2000),
                 memo("Other_Details", 2000));
}

// The loss matrix: one mark per column and severity level, Illness_01 ... Service_Client_06.
QList<FieldDef> lossMatrix()
{
    // Thirteen stems, in the order their fields appear in Invest. Each stem ends in an underscore,
    // ready for the number that follows, as in Illness_01.
    static const char *const columns[] = {"Illness_", "Injury_", "Oil_", "Gas_", "Chemical1_",
                                          "Chemical2_", "Chemical3_", "Material_Damage_", "DownTime_",
                                          "Repairs_", "Losses_", "Service_Company_", "Service_Client_"};
    QList<FieldDef> fields;
    // Every stem goes to series with the same arguments, so each stem gets the same run of fields,
    // and one more stem here adds one more run.
    for (const char *column : columns)
        fields.append(series(column, 1, 6, 1, 2));
    return fields;
}

// Losses and investigation findings, nearly all 2000-character memos. The loss matrix sits between
// Worst_Possible_Outcome and People_Affected, and an OLE object ends the table.
TableDef investTable()
{
    return table("Invest",
                 longInt("ID"),
                 memo("Description_of_Losses_Costs", 2000),
                 text("ReOccurrence", 20),
                 memo("Incorrect_Actions", 2000),
                 memo("Associated_Events", 2000),
                 memo("Best_Possible_Outcome", 2000),
                 memo("Production_Affected", 2000),
                 memo("Defective_Equipment", 2000),
                 memo("Additional_Information", 2000),
                 memo("Worst_Possible_Outcome", 2000),
                 lossMatrix(),
                 memo("People_Affected", 2000),
                 memo("Environmental_Impact", 2000),
                 memo("Material_Equipment_Damaged", 2000),
                 memo("Technical_Production_Impact", 2000),
                 memo("Service_Impact", 2000),
                 memo("Business_Customer_Impact", 2000),
                 memo("Substance_Released", 2000),
                 memo("Clean_Up_Required", 2000),
                 memo("Fire_Explosion", 2000),
                 memo("Extinguishing_Media", 2000),
                 memo("Investigation_Team", 2000),
                 memo("Other_Information", 2000),
                 memo("Related_Items_to_Start_Production", 2000),
                 memo("Conclusion", 2000),
                 object("OLE_Object"));
}

// One row per injured person, with personal, next-of-kin, doctor and usual-work details.
// Employee_Number and NOK_Employee_Number share 13 characters, as Witness_Employee_Number does.
// The day counts are long integers, and the rest is text or memo.
TableDef injuredTable()
{
    return table("Injured",
                 longInt("ID"),
                 counter("ID_List"),
                 text("ID_List_Full", 9),
                 text("Employee_Number", 13),
                 text("Persons_Job_Title", 30),
                 text("Persons_Name", 35),
                 text("Home_Address", 200),
                 text("Home_Telephone_Number", 25),
                 text("Date_of_Birth", 15),
                 text("Age", 20),
                 text("Nationality", 30),
                 text("Inyterpreter_Required", 30),
                 text("Language", 30),
                 text("Category", 30),
                 memo("Category_Details", 600),
                 text("Sex", 6),
                 text("Unconcious", 10),
                 text("Need_Resuscitation", 10),
                 text("None_of_Above", 3),
                 text("Days_in_Hospital", 10),
                 text("Type_of_Injury", 50),
                 text("Type_Of_Accident", 50),
                 text("Severity_of_Injury", 50),
                 text("Nature", 50),
                 text("Part_of_Body", 30),
                 text("Occurrences", 50),
                 text("Disease_Name_Number", 50),
                 text("Dangerous_Occurence_No", 100),
                 memo("Action_to_Prevent_Event", 2000),
                 memo("Occurrences_Before_Event", 2000),
                 memo("Occurrences_During_Event", 2000),
                 memo("Occurrences_After_Event", 2000),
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
                 memo("NOK_Other_Information", 1000),
                 memo("Type_of_Work", 1000),
                 text("Doctors_Name", 35),
                 text("Doctors_Address", 200),
                 text("Doctors_Telephone_Number", 25),
                 text("Doctors_Statement_Date", 15),
                 text("Doctors_Statement_Ref", 30),
                 text("Person_Usual_Work_at_Address", 200),
                 text("Persons_Usual_Work_Location", 200),
                 text("Persons_Usual_Telephone_Number", 25),
                 text("Persons_Usual_Contact", 35),
                 text("Shift", 20),
                 text("Time_Shift_Started", 5),
                 longInt("Days_Worked"),
                 longInt("Days_Lost"),
                 longInt("Of_Total_Shift_Days"),
                 memo("Other_Information", 3000));
}

// Witness rows share Injured's layout of ID, ID_List and ID_List_Full. The personal fields carry a
// Witness_ prefix, but Action_to_Prevent_Event, the three Occurrences memos and Other_Information
// use the same names and sizes as in Injured.
TableDef witnessTable()
{
    return table("Witness",
                 longInt("ID"),
                 counter("ID_List"),
                 text("ID_List_Full", 9),
                 text("Witness_Employee_Number", 13),
                 text("Witness_Persons_Job_Title", 30),
                 text("Witness_Persons_Name", 35),
                 text("Witness_Home_Address", 200),
                 text("Witness_Home_Telephone_Number", 25),
                 text("Witness_Category", 30),
                 memo("Witness_Category_Details", 600),
                 text("Witness_Nationality", 30),
                 text("Witness_Interpreter_Required", 30),
                 text("Witness_Language", 30),
                 text("Witness_Sex", 6),
                 text("Witness_Date_of_Birth", 15),
                 text("Witness_Age", 20),
                 memo("Action_to_Prevent_Event", 2000),
                 memo("Occurrences_Before_Event", 2000),
                 memo("Occurrences_During_Event", 2000),
                 memo("Occurrences_After_Event", 2000),
                 memo("Other_Information", 3000));
}

} // namespace

// Pairs DbFile::Event with Event.MDB. actionTable, shared through tables_shared.h, is the sixth
// and last table.
DatabaseDef eventDatabase()
{
    return {DbFile::Event,
            QStringLiteral("Event.MDB"),
            {eventDetailsTable(), infoTable(), investTable(), injuredTable(), witnessTable(), actionTable()}};
}

} // namespace aldmere::schema
