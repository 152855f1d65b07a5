/*
 * Defines each section's panel as data. A definition holds labelled rows of FieldSpecs, hidden
 * fields, two further field names (the same in every panel here), and the captions of the panel's
 * buttons. Small builders fill a FieldSpec's label, field name, kind and width; pick also adds a
 * list name and the list's title. panelDef builds the four definitions on its first call and
 * returns one by the Section's integer value.
 */
#include "paneldef.h"

namespace aldmere {

namespace {

// Labels are read as UTF-8 and field names as Latin-1; the unused trailing members are left empty.
FieldSpec text(const char *label, const char *field, int width)
{
    return {QString::fromUtf8(label), QString::fromLatin1(field), FieldKind::Text, width, {}, {}, {}};
}
FieldSpec multi(const char *label, const char *field, int width)
{
    return {QString::fromUtf8(label), QString::fromLatin1(field), FieldKind::Multi, width, {}, {}, {}};
}
// The first field of each panel here is built with reference.
FieldSpec reference(const char *label, const char *field, int width)
{
    return {QString::fromUtf8(label), QString::fromLatin1(field), FieldKind::Reference, width, {}, {}, {}};
}
// Date fields: width 12 in the Human and Risk panels, 15 in COSHH and Event.
FieldSpec datePair(const char *label, const char *field, int width)
{
    return {QString::fromUtf8(label), QString::fromLatin1(field), FieldKind::DatePair, width, {}, {}, {}};
}
// Used for every field that names a person (assessor, reviewer, reporter, originator); each one
// here has width 35.
FieldSpec people(const char *label, const char *field, int width)
{
    return {QString::fromUtf8(label), QString::fromLatin1(field), FieldKind::People, width, {}, {}, {}};
}
// The only builder that fills the list name and the list's title.
FieldSpec pick(const char *label, const char *field, int width, const char *list, const char *title)
{
    return {QString::fromUtf8(label), QString::fromLatin1(field), FieldKind::Pick, width, {},
            QString::fromLatin1(list), QString::fromUtf8(title)};
}
// A pick box whose values run over several lines (the Category list adds to it).
FieldSpec multiPick(const char *label, const char *field, int width, const char *list, const char *title)
{
    // Built as a pick and then only its kind is changed, so the list and title carry over.
    FieldSpec s = pick(label, field, width, list, title);
    s.kind = FieldKind::MultiPick;
    return s;
}
FieldSpec number(const char *label, const char *field)
{
    // Numbers are given width 0, like hidden fields.
    return {QString::fromUtf8(label), QString::fromLatin1(field), FieldKind::Long, 0, {}, {}, {}};
}
FieldSpec hidden(const char *field)
{
    // No label and width 0.
    return {QString(), QString::fromLatin1(field), FieldKind::Hidden, 0, {}, {}, {}};
}

PanelDef human()
{
    // Status has its three items set here; Title is also a fixed list but starts with no items.
    FieldSpec status{QStringLiteral("Status"), QStringLiteral("Status"), FieldKind::FixedList, 10, {}, {}, {}};
    status.items = {QStringLiteral("Active"), QStringLiteral("ActivePO"), QStringLiteral("UnActive")};
    // The title items come from Titles.dat when the binder is opened.
    const FieldSpec title{QStringLiteral("Title"), QStringLiteral("Title"), FieldKind::FixedList, 4, {}, {}, {}};
    // Each row pairs a caption with the fields shown on it; for example, Employee Number and
    // Status share the first row, and the caption joins their names with spaced dashes.
    return {Section::Human,
            {{QStringLiteral("Employee Number  -  Status"), {reference("Employee Number", "Employee_Number", 13), status}},
             {QStringLiteral("Lastname"), {text("Lastname", "LastName", 14)}},
             {QStringLiteral("Firstname  -  Title"), {text("Firstname", "FirstName", 14), title}},
             {QStringLiteral("Work Address"), {multi("Work Address", "WorkAddress", 250)}},
             {QStringLiteral("Work Tel No  -  Extension"),
              {text("Work Tel No", "WorkTelNo", 25), text("Extension", "Extension", 5)}},
             {QStringLiteral("Work Fax No"), {text("Work Fax No", "WorkFaxNo", 25)}},
             {QStringLiteral("Home Address"), {multi("Home Address", "HomeAddress", 250)}},
             {QStringLiteral("Home Tel No"), {text("Home Tel No", "HomeTelNo", 25)}},
             // Captioned from User.Human_User1 when the databases are opened.
             {QString(), {text("User1", "User1", 25)}},
             {QStringLiteral("Assess/Updated By  -  Date"),
              {people("Assess/Updated By", "Assessed_By", 35), datePair("Date", "Assessed_Date", 12)}},
             {QStringLiteral("Assess Period   -   Next Date"),
              {pick("Assess Period", "Assessed_Period", 10, "Period", "Assess Period Data List"),
               datePair("Next Date", "Assessed_Next", 12)}}},
            {hidden("ID"), hidden("Title_Init_Surname"), hidden("Surname_Firstname_Title"),
             hidden("Title_Init_Surname_Number")},
            QStringLiteral("LastName"),
            QStringLiteral("LastName"),
            {QStringLiteral("&Details"), QStringLiteral("&Post"), QStringLiteral("&Competence"),
             QStringLiteral("&Object")}};
}

PanelDef risk()
{
    // Risk carries only ID as a hidden field. Its Report pick is also named in both trailing field
    // slots.
    return {Section::Risk,
            {{QStringLiteral("Risk User Reference"), {reference("Risk User Reference", "Risk_Reference", 15)}},
             {QStringLiteral("Report (Classification of Hazard)"),
              {pick("Report (Classification of Hazard)", "Report", 80, "Report", "Report Data List")}},
             {QStringLiteral("Risk Description / Study Review"),
              {text("Risk Description / Study Review", "Risk_Description", 45)}},
             {QStringLiteral("Type / Category of Risk"),
              {pick("Type / Category of Risk", "Type", 40, "TypesData", "Type Data List")}},
             {QStringLiteral("Location / Area"),
              {pick("Location / Area", "Location_Area", 30, "Location_Area", "Location / Area Data List")}},
             {QStringLiteral("Work Activity, Operation, Process"),
              {multi("Work Activity, Operation, Process", "Work_Activity_Operation", 250)}},
             {QStringLiteral("Task or Equipment"), {multi("Task or Equipment", "Task_Equipment", 250)}},
             {QStringLiteral("Assessed By  -  Date"),
              {people("Assessed By", "Assessed_By", 35), datePair("Date", "Assessed_Date", 12)}},
             {QStringLiteral("Assessment Period  -  Next Date"),
              {pick("Assessment Period", "Assessed_Period", 10, "Period", "Assess Period Data List"),
               datePair("Next Date", "Assessed_Next", 12)}}},
            {hidden("ID")},
            QStringLiteral("Report"),
            QStringLiteral("Report"),
            {QStringLiteral("&Hazard"), QStringLiteral("&Risk"), QStringLiteral("&Action"), QStringLiteral("&Object")}};
}

PanelDef coshh()
{
    // Only two buttons here, Details and Object. Sheet_Reference is carried hidden beside ID.
    return {Section::COSHH,
            {{QStringLiteral("COSHH User Reference"), {reference("COSHH User Reference", "COSHH_Reference", 15)}},
             {QStringLiteral("Substance Name"), {multi("Substance Name", "Substance_Name", 200)}},
             {QStringLiteral("Synonyms"), {multi("Synonyms", "Synonyms_Trade_Names", 250)}},
             {QStringLiteral("Task / Process"), {multi("Task / Process", "Task_Process_Description", 250)}},
             {QStringLiteral("Supplier (Name / Address)"), {multi("Supplier (Name / Address)", "Supplier", 150)}},
             {QStringLiteral("Telephone Number"), {text("Telephone Number", "Supplier_Telephone", 25)}},
             {QStringLiteral("Emergency Telephone Number"),
              {text("Emergency Telephone Number", "Emergency_Telephone", 25)}},
             {QStringLiteral("Reviewed By  -  Reviewed Date"),
              {people("Reviewed By", "Review_By", 35), datePair("Reviewed Date", "Review_Date", 15)}},
             {QStringLiteral("Assess Period   -   Next Date"),
              {pick("Assess Period", "Period", 10, "Period", "Assess Period Data List"),
               datePair("Next Date", "Next_Review_Date", 15)}}},
            {hidden("ID"), hidden("Sheet_Reference")},
            QStringLiteral("Substance_Name"),
            QStringLiteral("Substance_Name"),
            {QStringLiteral("&Details"), QStringLiteral("&Object")}};
}

PanelDef event()
{
    // Event's button captions have no & mnemonic, and its plain "Object" must match the caption
    // that store gives the Event section in objectview.cpp, since ObjectViews::open compares the
    // two. Its last row holds three fields, a five-wide time between two date pairs.
    return {Section::Event,
            {{QStringLiteral("Event Reference   -  Job Number"),
              {reference("Event Reference", "Event_Reference", 15), text("Job Number", "Job_Number", 10)}},
             {QStringLiteral("No. of Injuries  -  No of Fatalities"),
              {number("No. of Injuries", "Number_Injuries"), number("No of Fatalities", "Number_Fatalities")}},
             {QStringLiteral("Reporter's Name"), {people("Reporter's Name", "Reporters_Name", 35)}},
             {QStringLiteral("Reporter's Job Title"),
              {pick("Reporter's Job Title", "Reporters_Job_Title", 30, "Job_Title", "Job Title")}},
             {QStringLiteral("Reporter's Telephone Number"),
              {text("Reporter's Telephone Number", "Reporters_Telephone_Number", 25)}},
             {QStringLiteral("Originators Name"), {people("Originators Name", "Originators_Name", 35)}},
             {QStringLiteral("Description of Event (Keywords)"),
              {multi("Description of Event (Keywords)", "Description_of_Event", 250)}},
             {QStringLiteral("Activity Leading to Event"),
              {pick("Activity Leading to Event", "Activity_Leading_to_Event", 30, "Activity_Leading",
                    "Activity Leading to Event")}},
             {QStringLiteral("Activity at Time of Event"),
              {pick("Activity at Time of Event", "Activity_at_Time_of_Event", 30, "Activity_at_Time",
                    "Activity at Time of Event")}},
             {QStringLiteral("Event Category"), {multiPick("Event Category", "Event_Category", 250, "Category", "Category")}},
             {QStringLiteral("Date/Time of Event - Date Entered"),
              {datePair("Date of Event", "Event_Date", 15), text("Time of Event", "Event_Time", 5),
               datePair("Date Entered", "Event_Input_Date", 15)}}},
            {hidden("ID")},
            QStringLiteral("Reporters_Name"),
            QStringLiteral("Reporters_Name"),
            {QStringLiteral("Detail"), QStringLiteral("Injury"), QStringLiteral("Witness"),
             QStringLiteral("Investigate"), QStringLiteral("Object")}};
}

} // namespace

const PanelDef &panelDef(Section section)
{
    // A function-local static, so later calls return references into the same list, valid for the
    // program's life. The list order must follow the Section enumerators' integer values, since
    // at() indexes by them.
    static const QList<PanelDef> defs = {human(), risk(), coshh(), event()};
    return defs.at(static_cast<int>(section));
}

} // namespace aldmere
