#include "reportcatalogue.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace aldmere::reports {

namespace {

QList<CatalogueReport> numbered(const char *prefix, std::initializer_list<const char *> titles)
{
    QList<CatalogueReport> out;
    int n = 0;
    for (const char *title : titles)
        out.append({QString::fromLatin1(title),
                    QStringLiteral("%1%2.rpt").arg(QLatin1String(prefix)).arg(++n, 3, 10, QLatin1Char('0'))});
    return out;
}

void addFields(QList<ReportField> &out, const char *table, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        out.append({QString::fromLatin1(table), QString::fromLatin1(name)});
}

QList<ReportField> humanFields()
{
    QList<ReportField> f;
    addFields(f, "Details",
              {"Employee_Number", "Status", "LastName", "FirstName", "Title", "WorkAddress", "WorkTelNo", "WorkFaxNo",
               "HomeAddress", "HomeTelNo", "User1", "Assessed_By", "Assessed_Date_", "Assessed_Period",
               "Assessed_Next_", "Sex", "Doctors_Name"});
    addFields(f, "Assess", {"Passed_Failed"});
    addFields(f, "Post", {"Job_Title", "Post_Job_Number", "Appointment_Type", "Start_Date_"});
    addFields(f, "Training",
              {"Trained_By_Date", "Training_Course_Title", "Training_Required", "Training_Date_Completed"});
    return f;
}

void addActionFields(QList<ReportField> &f)
{
    addFields(f, "Action",
              {"Action_By", "Action_By_Date_", "Action_Title", "Action_Required", "Action_Date_Completed_",
               "Action_Status"});
}

QList<ReportField> riskFields()
{
    QList<ReportField> f;
    addFields(f, "Detail",
              {"Risk_Reference", "Report", "Risk_Description", "Type", "Location_Area", "Work_Activity_Operation",
               "Task_Equipment", "Assessed_By", "Assessed_Date_", "Assessed_Period", "Assessed_Next_"});
    addFields(f, "Hazard",
              {"Identification_Risk_Hazard_FM", "Equipment_Function", "Guide_Word", "Deviation", "Project_Title",
               "Meeting_Date_", "Drawing_Prog_Ref", "Drawing_Prog_Rev", "Drawing_Prog_Date_", "Team", "Line_Section",
               "Design_Intention", "SubTask_Component", "Order_No", "Invoice_No", "Serial_No", "COSHH_Reference"});
    addActionFields(f);
    addFields(f, "Risk_Tbl",
              {"Risk_Grid_01_Number", "Risk_Grid_01_Grid_Ref", "Risk_Grid_02_Number", "Risk_Grid_02_Grid_Ref",
               "Risk_Grid_03_Number", "Risk_Grid_03_Grid_Ref", "Risk_Management", "Managed_by",
               "Existing_Controls_Effective", "Existing_Controls_Ref", "Time", "Task", "Existing_Controls_Contact",
               "Existing_Controls_Immediate", "Existing_Controls_Basic", "Remaining_Risk_Contact",
               "Remaining_Risk_Immediate", "Remaining_Risk_Basic", "Classification", "IRS_Element_Number",
               "Authority", "Notification_to_Parties", "Check_List_Title"});
    addFields(f, "Notes",
              {"Notes", "Possible_Cause", "Person_Property_Env_at_Risk", "Priority", "Conclusion_by",
               "Conclusion_Date_", "Closed_By", "Closed_Date_"});
    return f;
}

QList<ReportField> coshhFields()
{
    QList<ReportField> f;
    addFields(f, "Details",
              {"COSHH_Reference", "Substance_Name", "Task_Process_Description", "Synonyms_Trade_Names", "Supplier",
               "Supplier_Telephone", "Emergency_Telephone", "Review_By", "Review_Date_", "Period",
               "Next_Review_Date_"});
    addFields(f, "Acc_Med",
              {"Notify_Emergency_Services", "Accident_Rating_Number", "Accident_Rating_Grid_Ref", "Medical_Symptoms"});
    addFields(f, "Comp_Stab",
              {"Colour", "Appearance", "Odour_Taste", "Solubility_Description", "Ingredient_1_Name",
               "Ingredient_2_Name", "Ingredient_3_Name", "Ingredient_4_Name"});
    addFields(f, "Info_Hand",
              {"Label_For_Supply", "Explosive", "Oxidising", "Highly_Flammable", "Extremely_Flammable", "Irritant",
               "Toxic", "Very_Toxic", "Corrosive", "Harmful", "Environment", "CPL_Classification", "DTI_Category",
               "Transport_Name", "Road_UN_Number", "Air_UN_Number", "Sea_UN_Number", "IMDG_Code", "LT_Exposure",
               "ST_Exposure"});
    return f;
}

QList<ReportField> eventFields()
{
    QList<ReportField> f;
    addFields(f, "Details",
              {"Event_Reference", "Job_Number", "Reporters_Name", "Reporters_Job_Title", "Reporters_Telephone_Number",
               "Description_of_Event", "Activity_Leading_to_Event", "Activity_at_Time_of_Event", "Event_Category",
               "Event_Date_", "Event_Time", "Event_Input_Date_", "Event_Grid_01_Number", "Event_Grid_01_Grid_Ref",
               "Event_Grid_02_Number", "Event_Grid_02_Grid_Ref", "Event_Grid_03_Number", "Event_Grid_03_Grid_Ref"});
    addFields(f, "Info",
              {"PostCode", "Local_Authority", "Place_of_Event", "Region", "District", "Area_Place", "Location",
               "Rig_Name", "Client_Asset", "Work_Related", "Event_Type_of_Work", "Risk_Reference", "COSHH_Reference",
               "Damage_to_Life", "Damage_to_Property", "Damage_to_Environment", "Building", "Room_Type",
               "Rented_Premises", "What_Was_Main_Fault", "Section_Fault", "What_Caused_Fault", "FittingType",
               "Fitting_Material", "Appliance_Type", "Make_Model", "Serial_Number", "New_Used", "Type_of_Gas",
               "Process_Type", "Process", "Means_of_Detection", "Lost_Time_Incident"});
    addFields(f, "Injured",
              {"Employee_Number", "Persons_Job_Title", "Persons_Name", "Nationality", "Sex", "Type_Of_Accident",
               "Type_of_Injury", "Severity_of_Injury", "Nature", "Part_of_Body", "Occurrences", "Unconcious",
               "Need_Resuscitation", "Disease_Name_Number", "Dangerous_Occurence_No", "Doctors_Name",
               "Doctors_Statement_Ref", "Shift"});
    addFields(f, "Invest", {"ReOccurrence"});
    for (const char *stem : {"Illness", "Injury", "Oil", "Gas", "Chemical1", "Chemical2", "Chemical3",
                             "Material_Damage", "DownTime", "Repairs", "Losses", "Service_Company", "Service_Client"}) {
        for (int n = 1; n <= 6; ++n)
            f.append({QStringLiteral("Invest"), QStringLiteral("%1_%2").arg(QLatin1String(stem)).arg(n, 2, 10, QLatin1Char('0'))});
    }
    addActionFields(f);
    return f;
}

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

const QList<CatalogueReport> &catalogue(Section section)
{
    static const QList<CatalogueReport> human = numbered(
        "Human", {"Human General Listing", "Human Telephone Extension Listing", "Human Competence Results Listing",
                  "Human Assessment Review Listing", "Human Home Address Listing", "Human Training Listing"});
    static const QList<CatalogueReport> risk = numbered(
        "Risk", {"Risk Failure Mode Effects Analysis Worksheet", "Risk General Listing", "Risk Action Status Report",
                 "Risk HAZID Study WorkSheet", "Risk Action Follow Up Report", "Risk HAZOP Study WorkSheet",
                 "Risk Hazard Analysis Worksheet", "Risk Assessment Full", "Risk Assessment Listing",
                 "Risk Assessment Summary", "Risk Assessment Listing (Liability)", "Risk Assessment Check List",
                 "Risk Task Analysis/Area Inspection", "Risk Testing Programme", "Risk Priority Analysis Summary",
                 "Risk Cost / Benefit Analysis Summary", "Risk Assessment Review Listing", "Risk Action Planning",
                 "Risk Action Assessment Report", "Risk Reporting Sheet", "Risk Action and Reply Status Report"});
    static const QList<CatalogueReport> coshh = numbered(
        "COSHH", {"COSHH General Listing", "COSHH Supplier Listing", "COSHH Emergency Listing",
                  "COSHH Assessment Review Listing", "COSHH Hazard Listing"});
    static const QList<CatalogueReport> event = numbered(
        "Event", {"Event General Listing", "Event Details Listing", "Event Action Follow up Report", "Event Report",
                  "Event Incident (Injured) Listing", "Event Witness Listing", "Event Investigation Outcome Listing",
                  "Event Reporters Listing", "Event Date Listing", "Event Action Planning"});
    switch (section) {
    case Section::Human: return human;
    case Section::Risk: return risk;
    case Section::COSHH: return coshh;
    case Section::Event: return event;
    }
    return human;
}

QStringList catalogueTitles(Section section)
{
    QStringList titles;
    for (const CatalogueReport &r : catalogue(section))
        titles << r.title;
    return sorted(titles);
}

QString catalogueFile(Section section, const QString &title)
{
    for (const CatalogueReport &r : catalogue(section)) {
        if (r.title == title)
            return r.fileName;
    }
    return {};
}

QStringList allCatalogueFiles()
{
    QStringList files;
    for (const SectionInfo &info : allSections()) {
        for (const CatalogueReport &r : catalogue(info.section))
            files << r.fileName;
    }
    return files;
}

const QList<ReportField> &fieldList(Section section)
{
    static const QList<ReportField> human = humanFields();
    static const QList<ReportField> risk = riskFields();
    static const QList<ReportField> coshh = coshhFields();
    static const QList<ReportField> event = eventFields();
    switch (section) {
    case Section::Human: return human;
    case Section::Risk: return risk;
    case Section::COSHH: return coshh;
    case Section::Event: return event;
    }
    return human;
}

QStringList fieldNames(Section section)
{
    QStringList names;
    for (const ReportField &f : fieldList(section))
        names << f.name;
    return sorted(names);
}

const ReportField *findField(Section section, const QString &name)
{
    for (const ReportField &f : fieldList(section)) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

QString tableOfField(Section section, const QString &name)
{
    const ReportField *f = findField(section, name);
    return f ? f->table : QString();
}

QString translateAlias(const QString &name)
{
    static const QHash<QString, QString> aliases = {
        {QStringLiteral("event_grid_01_number"), QStringLiteral("Event_Potential_Number")},
        {QStringLiteral("event_grid_01_grid_ref"), QStringLiteral("Event_Potential_Grid_Ref")},
        {QStringLiteral("event_grid_02_number"), QStringLiteral("Event_Actual_Number")},
        {QStringLiteral("event_grid_02_grid_ref"), QStringLiteral("Event_Actual_Grid_Ref")},
        {QStringLiteral("event_grid_03_number"), QStringLiteral("Event_Residual_Number")},
        {QStringLiteral("event_grid_03_grid_ref"), QStringLiteral("Event_Residual_Grid_Ref")},
        {QStringLiteral("risk_grid_01_number"), QStringLiteral("Risk_Rating_Without_Controls_Number")},
        {QStringLiteral("risk_grid_01_grid_ref"), QStringLiteral("Risk_Rating_Without_Controls_Grid_Ref")},
        {QStringLiteral("risk_grid_02_number"), QStringLiteral("Risk_Rating_With_Existing_Controls_Number")},
        {QStringLiteral("risk_grid_02_grid_ref"), QStringLiteral("Risk_Rating_With_Existing_Controls_Grid_Ref")},
        {QStringLiteral("risk_grid_03_number"), QStringLiteral("Risk_Rating_With_Additional_Controls_Number")},
        {QStringLiteral("risk_grid_03_grid_ref"), QStringLiteral("Risk_Rating_With_Additional_Controls_Grid_Ref")},
    };
    return aliases.value(name.toLower(), name);
}

QString defaultReport(Section section)
{
    switch (section) {
    case Section::Human: return QStringLiteral("Human General Listing");
    case Section::Risk: return QStringLiteral("Risk Assessment Listing");
    case Section::COSHH: return QStringLiteral("COSHH General Listing");
    case Section::Event: return QStringLiteral("Event General Listing");
    }
    return {};
}

QString keyField(Section section) { return sectionInfo(section).referenceField; }

QStringList operators()
{
    return {QStringLiteral("Like"), QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">")};
}

QString ascending() { return QStringLiteral("Ascending  1-9 A-Z"); }
QString descending() { return QStringLiteral("Descending  9-1 Z-A"); }
QStringList orderDirections() { return {ascending(), descending()}; }
QString outputScreen() { return QStringLiteral("Screen"); }
QStringList outputs() { return {outputScreen(), QStringLiteral("Printer")}; }

QString reversedOperator(const QString &chosen)
{
    if (chosen == QLatin1String("Like"))
        return QStringLiteral("In");
    if (chosen == QLatin1String("="))
        return QStringLiteral("=");
    if (chosen == QLatin1String("<"))
        return QStringLiteral(">");
    if (chosen == QLatin1String(">"))
        return QStringLiteral("<");
    return {};
}

QString userReportPattern(Section section) { return sectionInfo(section).name + QStringLiteral("s*.rpt"); }

QString userReportHeading(Section section)
{
    switch (section) {
    case Section::Human: return QStringLiteral("User Defined Human Reports");
    case Section::Risk: return QStringLiteral("User Defined Risk Reports");
    case Section::COSHH: return QStringLiteral("User Defined COSHH Reports");
    case Section::Event: return QStringLiteral("User Defined Events Reports");
    }
    return {};
}

QStringList userReportFiles(Section section, const QString &dataDirectory)
{
    // Listed by hand rather than with name filters, so that letter case is
    // ignored on every file system.
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QRegularExpression::wildcardToRegularExpression(
            userReportPattern(section), QRegularExpression::UnanchoredWildcardConversion)),
        QRegularExpression::CaseInsensitiveOption);
    QStringList files;
    const QStringList entries = QDir(dataDirectory).entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &name : entries) {
        if (pattern.match(name).hasMatch())
            files << name;
    }
    std::sort(files.begin(), files.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return files;
}

bool sectionFromName(const QString &name, Section *section)
{
    for (const SectionInfo &info : allSections()) {
        if (info.name == name) {
            *section = info.section;
            return true;
        }
    }
    return false;
}

} // namespace aldmere::reports
