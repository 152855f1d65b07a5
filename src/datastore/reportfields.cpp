/*
 * Builds, per section, the table-and-field pairs that report and graph narrowing may offer, and
 * maps the offered rating-grid names back to stored fields. Each section's builder appends names
 * table by table through add, and the Action fields are shared by risk and event. reportFields
 * sorts each list by field name once, on its first call, and keeps the four lists for the life of
 * the program. translateFieldAlias does not use the lists and accepts any name, offered or not.
 */
#include "reportfields.h"

#include <QHash>

#include <algorithm>

namespace aldmere {

namespace {

// Pairs every name in the braces with the same table, in the order given; the literals are read as
// Latin-1.
void add(QList<OfferedField> &out, const char *table, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        out.append({QString::fromLatin1(table), QString::fromLatin1(name)});
}

QList<OfferedField> humanFields()
{
    QList<OfferedField> f;
    add(f, "Details",
        {"Employee_Number", "Status", "LastName", "FirstName", "Title", "WorkAddress", "WorkTelNo", "WorkFaxNo",
         "HomeAddress", "HomeTelNo", "User1", "Assessed_By", "Assessed_Date_", "Assessed_Period", "Assessed_Next_",
         "Sex", "Doctors_Name"});
    add(f, "Assess", {"Passed_Failed"});
    add(f, "Post", {"Job_Title", "Post_Job_Number", "Appointment_Type", "Start_Date_"});
    add(f, "Training", {"Trained_By_Date", "Training_Course_Title", "Training_Required", "Training_Date_Completed"});
    return f;
}

// Takes the list by value and returns it with the six Action fields appended, so a caller either
// reassigns the result (riskFields) or returns it directly (eventFields).
QList<OfferedField> actionFields(QList<OfferedField> f)
{
    add(f, "Action",
        {"Action_By", "Action_By_Date_", "Action_Title", "Action_Required", "Action_Date_Completed_", "Action_Status"});
    return f;
}

QList<OfferedField> riskFields()
{
    QList<OfferedField> f;
    add(f, "Detail",
        {"Risk_Reference", "Report", "Risk_Description", "Type", "Location_Area", "Work_Activity_Operation",
         "Task_Equipment", "Assessed_By", "Assessed_Date_", "Assessed_Period", "Assessed_Next_"});
    add(f, "Hazard",
        {"Identification_Risk_Hazard_FM", "Equipment_Function", "Guide_Word", "Deviation", "Project_Title",
         "Meeting_Date_", "Drawing_Prog_Ref", "Drawing_Prog_Rev", "Drawing_Prog_Date_", "Team", "Line_Section",
         "Design_Intention", "SubTask_Component", "Order_No", "Invoice_No", "Serial_No", "COSHH_Reference"});
    // This puts the Action fields between Hazard and Risk_Tbl. After sorting, that insertion order
    // matters only among names that compare equal without regard to case.
    f = actionFields(f);
    // Risk_Grid_01_Number through Risk_Grid_03_Grid_Ref are offered names only;
    // translateFieldAlias turns them into the Risk_Rating_..._Controls fields that hold the
    // values.
    add(f, "Risk_Tbl",
        {"Risk_Grid_01_Number",
         "Risk_Grid_01_Grid_Ref",
         "Risk_Grid_02_Number",
         "Risk_Grid_02_Grid_Ref",
         "Risk_Grid_03_Number",
         "Risk_Grid_03_Grid_Ref",
         "Risk_Management",
         "Managed_by",
         "Existing_Controls_Effective",
         "Existing_Controls_Ref",
         "Time",
         "Task",
         "Existing_Controls_Contact",
         "Existing_Controls_Immediate",
         "Existing_Controls_Basic",
         "Remaining_Risk_Contact",
         "Remaining_Risk_Immediate",
         "Remaining_Risk_Basic",
         "Classification",
         "IRS_Element_Number",
         "Authority",
         "Notification_to_Parties",
         "Check_List_Title"});
    add(f, "Notes",
        {"Notes", "Possible_Cause", "Person_Property_Env_at_Risk", "Priority", "Conclusion_by", "Conclusion_Date_",
         "Closed_By", "Closed_Date_"});
    return f;
}

QList<OfferedField> coshhFields()
{
    QList<OfferedField> f;
    add(f, "Details",
        {"COSHH_Reference", "Substance_Name", "Task_Process_Description", "Synonyms_Trade_Names", "Supplier",
         "Supplier_Telephone", "Emergency_Telephone", "Review_By", "Review_Date_", "Period", "Next_Review_Date_"});
    add(f, "Acc_Med",
        {"Notify_Emergency_Services", "Accident_Rating_Number", "Accident_Rating_Grid_Ref", "Medical_Symptoms"});
    add(f, "Comp_Stab",
        {"Colour", "Appearance", "Odour_Taste", "Solubility_Description", "Ingredient_1_Name", "Ingredient_2_Name",
         "Ingredient_3_Name", "Ingredient_4_Name"});
    add(f, "Info_Hand", {"Label_For_Supply",    "Explosive",      "Oxidising",      "Highly_Flammable",
                         "Extremely_Flammable", "Irritant",       "Toxic",          "Very_Toxic",
                         "Corrosive",           "Harmful",        "Environment",    "CPL_Classification",
                         "DTI_Category",        "Transport_Name", "Road_UN_Number", "Air_UN_Number",
                         "Sea_UN_Number",       "IMDG_Code",      "LT_Exposure",    "ST_Exposure"});
    return f;
}

QList<OfferedField> eventFields()
{
    QList<OfferedField> f;
    // The three Event_Grid number and grid-reference pairs are likewise aliases, for the
    // Event_Potential, Event_Actual and Event_Residual fields.
    add(f, "Details",
        {"Event_Reference", "Job_Number", "Reporters_Name", "Reporters_Job_Title", "Reporters_Telephone_Number",
         "Description_of_Event", "Activity_Leading_to_Event", "Activity_at_Time_of_Event", "Event_Category",
         "Event_Date_", "Event_Time", "Event_Input_Date_", "Event_Grid_01_Number", "Event_Grid_01_Grid_Ref",
         "Event_Grid_02_Number", "Event_Grid_02_Grid_Ref", "Event_Grid_03_Number", "Event_Grid_03_Grid_Ref"});
    add(f, "Info",
        {"PostCode",
         "Local_Authority",
         "Place_of_Event",
         "Region",
         "District",
         "Area_Place",
         "Location",
         "Rig_Name",
         "Client_Asset",
         "Work_Related",
         "Event_Type_of_Work",
         "Risk_Reference",
         "COSHH_Reference",
         "Damage_to_Life",
         "Damage_to_Property",
         "Damage_to_Environment",
         "Building",
         "Room_Type",
         "Rented_Premises",
         "What_Was_Main_Fault",
         "Section_Fault",
         "What_Caused_Fault",
         "FittingType",
         "Fitting_Material",
         "Appliance_Type",
         "Make_Model",
         "Serial_Number",
         "New_Used",
         "Type_of_Gas",
         "Process_Type",
         "Process",
         "Means_of_Detection",
         "Lost_Time_Incident"});
    add(f, "Injured",
        {"Employee_Number", "Persons_Job_Title", "Persons_Name", "Nationality", "Sex", "Type_Of_Accident",
         "Type_of_Injury", "Severity_of_Injury", "Nature", "Part_of_Body", "Occurrences", "Unconcious",
         "Need_Resuscitation", "Disease_Name_Number", "Dangerous_Occurence_No", "Doctors_Name", "Doctors_Statement_Ref",
         "Shift"});
    // Invest offers ReOccurrence, then six numbered fields for each of the 13 stems below, 78 in
    // all.
    f.append({QStringLiteral("Invest"), QStringLiteral("ReOccurrence")});
    for (const char *stem : {"Illness", "Injury", "Oil", "Gas", "Chemical1", "Chemical2", "Chemical3",
                             "Material_Damage", "DownTime", "Repairs", "Losses", "Service_Company", "Service_Client"}) {
        // The number is zero-padded to two digits, so stem Chemical2 with i = 6 gives
        // Chemical2_06, and Illness with i = 1 gives Illness_01.
        for (int i = 1; i <= 6; ++i)
            f.append({QStringLiteral("Invest"),
                      QStringLiteral("%1_%2").arg(QLatin1String(stem)).arg(i, 2, 10, QLatin1Char('0'))});
    }
    return actionFields(f);
}

QList<OfferedField> sorted(QList<OfferedField> fields)
{
    // Compares names only, ignoring case and the table. stable_sort keeps names that compare equal
    // in the order they were added, so the table named first stays first.
    std::stable_sort(fields.begin(), fields.end(), [](const OfferedField &a, const OfferedField &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return fields;
}

} // namespace

QList<OfferedField> reportFields(Section section)
{
    // Built once, on the first call, as a function-local static. The lookup uses
    // static_cast<int>(section) as the index, so the code relies on Section's values being 0 to 3
    // in the order human, risk, COSHH, event.
    static const QList<QList<OfferedField>> lists = {sorted(humanFields()), sorted(riskFields()), sorted(coshhFields()),
                                                     sorted(eventFields())};
    return lists.at(static_cast<int>(section));
}

QString translateFieldAlias(const QString &offeredName)
{
    // Keys are lower case because the lookup lowers the offered name first; a new alias written
    // with capitals would never match.
    static const QHash<QString, QString> aliases = {
        {QStringLiteral("risk_grid_01_number"), QStringLiteral("Risk_Rating_Without_Controls_Number")},
        {QStringLiteral("risk_grid_01_grid_ref"), QStringLiteral("Risk_Rating_Without_Controls_Grid_Ref")},
        {QStringLiteral("risk_grid_02_number"), QStringLiteral("Risk_Rating_With_Existing_Controls_Number")},
        {QStringLiteral("risk_grid_02_grid_ref"), QStringLiteral("Risk_Rating_With_Existing_Controls_Grid_Ref")},
        {QStringLiteral("risk_grid_03_number"), QStringLiteral("Risk_Rating_With_Additional_Controls_Number")},
        {QStringLiteral("risk_grid_03_grid_ref"), QStringLiteral("Risk_Rating_With_Additional_Controls_Grid_Ref")},
        {QStringLiteral("event_grid_01_number"), QStringLiteral("Event_Potential_Number")},
        {QStringLiteral("event_grid_01_grid_ref"), QStringLiteral("Event_Potential_Grid_Ref")},
        {QStringLiteral("event_grid_02_number"), QStringLiteral("Event_Actual_Number")},
        {QStringLiteral("event_grid_02_grid_ref"), QStringLiteral("Event_Actual_Grid_Ref")},
        {QStringLiteral("event_grid_03_number"), QStringLiteral("Event_Residual_Number")},
        {QStringLiteral("event_grid_03_grid_ref"), QStringLiteral("Event_Residual_Grid_Ref")},
    };
    // A name that is not a key, including an empty one, comes back exactly as given, with its own
    // case. For example, RISK_GRID_02_GRID_REF gives Risk_Rating_With_Existing_Controls_Grid_Ref,
    // while Priority gives Priority.
    return aliases.value(offeredName.toLower(), offeredName);
}

} // namespace aldmere
