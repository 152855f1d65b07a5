/*
 * Holds the fixed table of list callers, built once on first use by all(), and a hash from each
 * key to its position in that table. find copies a row out by key, falling back to a generic
 * Status row for any key not in the table, and isKnown tells those two cases apart. Both lookups
 * go through index(), which itself reads all(), so the table is always built before the hash.
 */
#include "listcalls.h"

#include <QHash>

namespace aldmere {

namespace {

// Builds a Plain, non-appending row from literals; the key and table are read as Latin-1 and the
// title as UTF-8.
ListCall pick(const char *key, const char *table, int length, const char *title)
{
    // The braced values follow ListCall's member order: key, table, length, title, appends, kind.
    return {QLatin1String(key), QLatin1String(table), length, QString::fromUtf8(title), false, ListKind::Plain};
}

// The Event category collects several values in one field.
ListCall appending(ListCall call)
{
    // Takes the row by value and returns the changed copy, so it can wrap a pick call inline, as
    // it does for FE.Event.Event_Category.
    call.appends = true;
    return call;
}

ListCall person(const char *key)
{
    // Every person caller reads the Details table with limit 35 and the shared people title; only
    // the key differs.
    return {QLatin1String(key), QStringLiteral("Details"), 35, ListCalls::peopleTitle(), false, ListKind::People};
}

QList<ListCall> buildCalls()
{
    // The order written here is the order all() returns. Several keys share one table, such as
    // Period for the three assess-period fields or Nationality for the injured, next-of-kin,
    // witness and human fields, yet each row keeps its own length and title. The linked and
    // reference rows are written out in full because pick always makes a Plain row.
    QList<ListCall> calls = {
        // The main window's section panels.
        pick("FE.Human.Assessed_Period", "Period", 10, "Assess Period Data List"),
        pick("FE.Risk.Assessed_Period", "Period", 10, "Assess Period Data List"),
        pick("FE.COSHH.Period", "Period", 10, "Assess Period Data List"),
        pick("FE.Risk.Report", "Report", 80, "Report Data List"),
        pick("FE.Risk.Type", "TypesData", 40, "Type Data List"),
        pick("FE.Risk.Location_Area", "Location_Area", 30, "Location / Area Data List"),
        pick("FE.Event.Reporters_Job_Title", "Job_Title", 30, "Job Title"),
        pick("FE.Event.Activity_Leading_to_Event", "Activity_Leading", 30, "Activity Leading to Event"),
        pick("FE.Event.Activity_at_Time_of_Event", "Activity_at_Time", 30, "Activity at Time of Event"),
        appending(pick("FE.Event.Event_Category", "Category", 30, "Category")),

        // Risk assessment.
        pick("Risk.Existing_Controls_Contact", "Contact_Pers", 60, "Contact Data List"),
        pick("Risk.Remaining_Risk_Contact", "Contact_Eng", 60, "Contact Data List"),
        pick("Risk.Existing_Controls_Immediate", "Immediate_Acts", 60, "Immediate (Actions) Data List"),
        pick("Risk.Remaining_Risk_Immediate", "Immediate_Cond", 60, "Immediate (Condition) Data List"),
        pick("Risk.Existing_Controls_Basic", "Basic_Pers", 60, "Basic Data List"),
        pick("Risk.Remaining_Risk_Basic", "Basic_Job", 60, "Basic Data List"),
        pick("Risk.Classification", "Classification", 100, "Classification Data List"),
        pick("Risk.IRS_Element_Number", "System_Element", 40, "System Element Data List"),
        pick("Risk.Authority", "Authority", 30, "Authority Data List"),

        // Hazard study.
        {QStringLiteral("Hazard.Guide_Word"), QStringLiteral("Guideword"), 100, QStringLiteral("Guide Word Data List"),
         false, ListKind::LinkedToType},
        {QStringLiteral("Hazard.Deviation"), QStringLiteral("Deviation"), 100, QStringLiteral("Deviation Data List"),
         false, ListKind::LinkedToGuideWord},
        {QStringLiteral("Hazard.COSHH_Reference"), QStringLiteral("Details"), 15, QStringLiteral("COSHH Listing"),
         false, ListKind::CoshhReferences},

        // Event details.
        pick("EDetail.Local_Authority", "Local_Authority", 50, "Local Authority Data List"),
        pick("EDetail.Event_Type_of_Work", "Type_of_Work", 30, "Type of Work Data List"),
        pick("EDetail.Place_of_Event", "Place_of_Event", 20, "Place of Event Data List"),
        pick("EDetail.Region", "Region", 20, "Region Data List"),
        pick("EDetail.District", "District", 20, "District Data List"),
        pick("EDetail.Area_Place", "Area_Place", 20, "Area/Place Data List"),
        pick("EDetail.Location", "Location_Area", 40, "Location Data List"),
        pick("EDetail.Rig_Name", "Rig_Name", 25, "Rig Name Data List"),
        pick("EDetail.Client_Asset", "Client_Asset", 25, "Client Asset Data List"),
        pick("EDetail.Building", "Building", 30, "Building"),
        pick("EDetail.Room_Type", "Room_Type", 30, "Room Type"),
        pick("EDetail.What_Was_Main_Fault", "Main_Fault", 30, "What was Main fault"),
        pick("EDetail.Section_Fault", "Section_Fault", 30, "Section Fault Data List"),
        pick("EDetail.What_Caused_Fault", "Caused_Fault", 30, "What Caused Fault Data List"),
        pick("EDetail.FittingType", "Fitting_Type", 30, "Fitting Type Data List"),
        pick("EDetail.Fitting_Material", "Fitting_Material", 30, "Fitting Material Data List"),
        pick("EDetail.Appliance_Type", "Appliance_Type", 30, "Appliance Type Data List"),
        pick("EDetail.Make_Model", "Make_Model", 30, "Make/Model Data List"),
        pick("EDetail.New_Used", "New_Used", 30, "New / Used Data List"),
        pick("EDetail.Type_of_Gas", "Type_of_Gas", 30, "Type of Gas Data List"),
        pick("EDetail.Process_Type", "Process_Type", 30, "Process Type"),
        pick("EDetail.Process", "Process", 30, "Process"),
        pick("EDetail.Module_Ventilation", "Module_Vent", 30, "Module Ventillation"),
        pick("EDetail.Means_of_Detection", "Means_of_Detection", 30, "Means of Detection"),
        pick("EDetail.Existing_Controls_Contact", "Contact_Pers", 60, "Contact (Personal)"),
        pick("EDetail.Existing_Controls_Immediate", "Immediate_Acts", 60, "Immediate (Actions)"),
        pick("EDetail.Existing_Controls_Basic", "Basic_Pers", 60, "Basic (Personal)"),
        pick("EDetail.Remaining_Risk_Contact", "Contact_Eng", 60, "Contact (Engineering)"),
        pick("EDetail.Remaining_Risk_Immediate", "Immediate_Cond", 60, "Immediate (Conditions)"),
        pick("EDetail.Remaining_Risk_Basic", "Basic_Job", 60, "Basic (Job)"),
        {QStringLiteral("EDetail.Risk_Reference"), QStringLiteral("Detail"), 15, QStringLiteral("Risk Listing"), false,
         ListKind::RiskReferences},
        {QStringLiteral("EDetail.COSHH_Reference"), QStringLiteral("Details"), 15, QStringLiteral("COSHH Listing"),
         false, ListKind::CoshhReferences},

        // Injured person.
        pick("EInjury.Type_of_Injury", "Injury_Type", 50, "Type of Injury"),
        pick("EInjury.Type_Of_Accident", "Accident", 50, "Type Of Accident"),
        pick("EInjury.Severity_of_Injury", "Severity", 50, "Severity"),
        pick("EInjury.Nature", "Nature", 50, "Nature"),
        pick("EInjury.Part_of_Body", "Part_of_Body", 30, "Part of Body"),
        pick("EInjury.Occurrences", "Occurances", 50, "Occurances"),
        pick("EInjury.Nationality", "Nationality", 30, "Nationality"),
        pick("EInjury.NOK_Nationality", "Nationality", 30, "Nationality"),
        pick("EInjury.Inyterpreter_Required", "Interpreter", 30, "Interpreter"),
        pick("EInjury.NOK_Interpreter_Required", "Interpreter", 30, "Interpreter"),
        pick("EInjury.Language", "Language", 30, "Language"),
        pick("EInjury.NOK_Language", "Language", 30, "Language"),
        pick("EInjury.Category", "Group_Category", 30, "Employment Category"),
        pick("EInjury.Disease_Name_Number", "Disease_No_Name", 30, "Disease Name and Number"),
        pick("EInjury.Dangerous_Occurence_No", "Dangerous_Occur", 100, "Dangerous Occurance Number"),
        pick("EInjury.NOK_Relationship", "Relationship", 30, "Relationship"),
        pick("EInjury.Shift", "Shift", 20, "Shift"),

        // Witness.
        pick("EWitness.Witness_Category", "Group_Category", 30, "Employment Category"),
        pick("EWitness.Witness_Nationality", "Nationality", 30, "Nationality"),
        pick("EWitness.Witness_Interpreter_Required", "Interpreter", 30, "Interpreter Required"),
        pick("EWitness.Witness_Language", "Language", 30, "Language"),

        // Investigation.
        pick("EInvest.ReOccurrence", "ReOccurrence", 20, "Re-Occurrence"),

        // Human details.
        pick("HDetail.Nationality", "Nationality", 30, "Nationality"),
        pick("HDetail.NOK_Nationality", "Nationality", 30, "Nationality"),
        pick("HDetail.Interpreter_Required", "Interpreter", 30, "Interpreter Required"),
        pick("HDetail.NOK_Interpreter_Required", "Interpreter", 30, "Interpreter"),
        pick("HDetail.Language", "Language", 30, "Language"),
        pick("HDetail.NOK_Language", "Language", 30, "Language"),
        pick("HDetail.NOK_Relationship", "Relationship", 30, "Relationship"),

        // Training and actions.
        pick("Training.Training_Course_Title", "Training_Course", 30, "Training Courses"),
        pick("ActionEdit.Action_Status", "Status", 25, "Status"),

        // The people list's callers.
        person("FE.Human.Assessed_By"),
        person("FE.Risk.Assessed_By"),
        person("FE.COSHH.Review_By"),
        person("FE.Event.Reporters_Name"),
        person("FE.Event.Originators_Name"),
        person("FMEA.Conclusion_By"),
        person("FMEA.Closed_By"),
        person("ActionEdit.Action_By"),
        person("ActionEdit.Action_Reply_By"),
        person("ActionEdit.Action_Review_By"),
        person("Printing.Reply_to"),
    };
    // Returned by value; all() keeps the only lasting copy.
    return calls;
}

// Built the first time any lookup asks; C++ initialises a function-local static exactly once, even
// when threads race to the first call.
const QHash<QString, qsizetype> &index()
{
    // An immediately invoked lambda, so the hash can be const and still be filled in a loop.
    static const QHash<QString, qsizetype> byKey = [] {
        QHash<QString, qsizetype> h;
        const QList<ListCall> &calls = ListCalls::all();
        // Positions are qsizetype, matching QList indexes, so find can pass them straight to at().
        for (qsizetype i = 0; i < calls.size(); ++i)
            h.insert(calls.at(i).key, i);
        return h;
    }();
    return byKey;
}

} // namespace

const QList<ListCall> &ListCalls::all()
{
    // The returned reference stays valid for the whole run, and index() stores positions into this
    // same list.
    static const QList<ListCall> calls = buildCalls();
    return calls;
}

ListCall ListCalls::find(const QString &key)
{
    // Both index() calls return the same static hash, so the found iterator can be compared with
    // its end.
    const auto it = index().constFind(key);
    if (it != index().cend())
        return all().at(*it);
    // An unknown key keeps its own name but gets the Status table, limit 25, no title and Plain
    // kind, so find("Foo.Bar") yields a picker titled "Data List" through pickerTitle.
    return {key, fallbackTable(), fallbackLength, QString(), false, ListKind::Plain};
}

bool ListCalls::isKnown(const QString &key)
{
    // Needed because find never fails: only this says whether the row came from the table.
    return index().contains(key);
}

} // namespace aldmere
