/*
 * Builds the event detail form over two rows of one entry: the Details row, which holds the rating
 * grid and Risk Removed, and the Info row, which holds every other field. The field lists kept at
 * file scope are placed tab by tab through the DetailView binders, on the Details, History /
 * Rating, Gas, H.Carbon and Third Party/Other tabs. On loading, the grid reads the Details row and
 * the tab left open last time comes to the front; on writing, the Details row is saved by its
 * binder and then by the grid. Pick fields open a named pick list, and Direction opens the Compass
 * dialog.
 */
#include "eventdetailview.h"

#include "compass.h"
#include "datebox.h"
#include "fieldbinder.h"
#include "fieldkind.h"
#include "formpage.h"
#include "listpicker.h"
#include "pickbox.h"
#include "ratinggrid.h"
#include "recordset.h"
#include "session.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace aldmere {

namespace {

const QString entryTable = QStringLiteral("Details");
const QString infoTable = QStringLiteral("Info");
const QString keyPrefix = QStringLiteral("EDetail.");
const QString directionField = QStringLiteral("Direction");

const QStringList yesNo{QStringLiteral("Yes"), QStringLiteral("No")};

// The pick list's key is the field name behind the EDetail. prefix, the same key pick() passes to
// pickValue, so the list offered matches the box it fills.
FieldSpec pickBox(const QString &label, const QString &field, int width, const QString &title)
{
    return pickSpec(label, field, width, title, keyPrefix + field);
}

FieldSpec multi(const QString &label, const QString &field, int width)
{
    return fieldSpec(label, field, FieldKind::Multi, width);
}

FieldSpec text(const QString &label, const QString &field, int width)
{
    return fieldSpec(label, field, FieldKind::Text, width);
}

// The Details tab, Direction last (it has its own button).
const QList<FieldSpec> detailsTab{
    multi("Address Where Event Took Place", "Address_Where_Event_Took_Place", 200),
    text("Post Code", "PostCode", 10),
    pickBox("Local Authority", "Local_Authority", 50, "Local Authority Data List"),
    listSpec("Work Related", "Work_Related", 10, yesNo),
    multi("Company in Control", "Company_In_Control", 120),
    pickBox("Event Type of Work", "Event_Type_of_Work", 30, "Type of Work Data List"),
    listSpec("Lost Time Incident", "Lost_Time_incident", 12, yesNo),
    listSpec("Damage to Life", "Damage_to_Life", 12, yesNo),
    listSpec("Damage to property", "Damage_to_property", 12, yesNo),
    listSpec("Damage to Enviro.", "Damage_to_Environment", 12, yesNo),
    pickBox("Place of Event  (onoff shore-base)", "Place_of_Event", 20, "Place of Event Data List"),
    pickBox("Region", "Region", 20, "Region Data List"),
    pickBox("District", "District", 20, "District Data List"),
    pickBox("Area / Place", "Area_Place", 20, "Area/Place Data List"),
    pickBox("Location", "Location", 40, "Location Data List"),
    pickBox("Rig Name", "Rig_Name", 25, "Rig Name Data List"),
    pickBox("Client : Asset", "Client_Asset", 25, "Client Asset Data List"),
    pickBox("Risk Reference", "Risk_Reference", 15, "Risk Listing"),
    pickBox("COSHH Reference", "COSHH_Reference", 15, "COSHH Listing"),
    text("Management System Element (Lack of Control)", "IRS_Element_Number", 18),
    multi("Weather Conditions", "Weather_Conditions", 600),
    text("Wind Speed", "Wind_Speed", 15),
};

// Four long free-text fields stacked in one column on the left of the History / Rating tab.
const QList<FieldSpec> historyText{
    multi("Occurrences Before Event", "Occurrences_Before_Event", 1000),
    multi("Occurrences During Event (Full Desc. of Event)", "Occurrences_During_Event", 1000),
    multi("Occurrences After the Event", "Occurrences_After_Event", 1000),
    multi("Actions Taken at Time of the Event", "Actions_Taken_at_Time_of_Event", 1000),
};

// Two groups of three, a row each.
const QList<FieldSpec> historyPicks{
    pickBox("Contact (Personal)", "Existing_Controls_Contact", 60, "Contact (Personal)"),
    pickBox("Immediate (Actions)", "Existing_Controls_Immediate", 60, "Immediate (Actions)"),
    pickBox("Basic (Personal)", "Existing_Controls_Basic", 60, "Basic (Personal)"),
    pickBox("Contact (Engineering)", "Remaining_Risk_Contact", 60, "Contact (Engineering)"),
    pickBox("Immediate (Condition)", "Remaining_Risk_Immediate", 60, "Immediate (Conditions)"),
    pickBox("Basic (Job)", "Remaining_Risk_Basic", 60, "Basic (Job)"),
};

// A field with an optional accessible description; an empty context adds none.
struct Placed {
    FieldSpec spec;
    QString context; // tells the two "Date" boxes apart for a screen reader
};

// Only the two Date entries carry a context, so a screen reader hears Installation or Last service
// alongside each Date label.
const QList<Placed> gasTab{
    {multi("Occupants", "Occupants", 600), {}},
    {pickBox("Building", "Building", 30, "Building"), {}},
    {pickBox("Room Type", "Room_Type", 30, "Room Type"), {}},
    {listSpec("Rented Premises", "Rented_Premises", 10, {"No", "Yes", "Part"}), {}},
    {multi("Landlord's Name/Address", "Landlord", 200), {}},
    {text("Telephone No.", "Landlord_Telephone", 25), {}},
    {pickBox("What was Main fault", "What_Was_Main_Fault", 30, "What was Main fault"), {}},
    {pickBox("Section Fault", "Section_Fault", 30, "Section Fault Data List"), {}},
    {pickBox("What Caused fault", "What_Caused_Fault", 30, "What Caused Fault Data List"), {}},
    {pickBox("Fitting Type", "FittingType", 30, "Fitting Type Data List"), {}},
    {pickBox("Fitting Material", "Fitting_Material", 30, "Fitting Material Data List"), {}},
    {pickBox("Appliance Type", "Appliance_Type", 30, "Appliance Type Data List"), {}},
    {pickBox("Make / Model", "Make_Model", 30, "Make/Model Data List"), {}},
    {text("Serial Number", "Serial_Number", 30), {}},
    {pickBox("New or Used", "New_Used", 30, "New / Used Data List"), {}},
    {pickBox("Type of Gas", "Type_of_Gas", 30, "Type of Gas Data List"), {}},
    {multi("Installed by Name/Address", "Installed_By", 200), {}},
    {fieldSpec("Date", "Date_Installed", FieldKind::Date, 15), "Installation"},
    {multi("Last Service By Name/Address", "Last_Serviced_By", 200), {}},
    {fieldSpec("Date", "Last_Service_Date", FieldKind::Date, 15), "Last service"},
};

const QList<FieldSpec> carbonTab{
    pickBox("Process Type", "Process_Type", 30, "Process Type"),
    pickBox("Process", "Process", 30, "Process"),
    multi("Cause of Discharge", "Cause_of_Discharge", 1000),
    multi("Extent of Dispersion", "Extent_of_Discharge", 1000),
    text("Total Quantity of Discharge", "Total_Quantity_Discharge", 30),
    text("Duration of Discharge", "Duration_of_Discharge", 30),
    text("HC Inventory In System", "HC_Inventory", 30),
    pickBox("Means of Detection", "Means_of_Detection", 30, "Means of Detection"),
    pickBox("Module Ventilation", "Module_Ventilation", 30, "Module Ventillation"),
    text("Sides Enclosed", "Sides_Enclosed", 30),
    text("Module Volume", "Module_Volume", 30),
    text("Air Change /Hour", "Air_Changes_Hour", 30),
    text("System Pressure Allowable", "System_Pressure_Allowable", 30),
    text("System Pressure Actual", "System_Pressure_Actual", 30),
    multi("Ignition", "Ignition", 1000),
    multi("Emergency Action", "Emergency_Action", 1000),
};

const QList<FieldSpec> thirdPartyTab{
    multi("Customer Equipment", "Customer_Equipment", 2000),
    multi("Sub Contract Equipment and Information", "SubContractor_Equipment", 2000),
    multi("Sub Contract Services and Personnel Involved", "SubContractor_Services", 2000),
    multi("Other Details", "Other_Details", 2000),
};

} // namespace

EventDetailView::EventDetailView(Session &session, Database &eventDb, QWidget *parent)
    : DetailView(session, {QStringLiteral("EDetail"), initialTitle(), keyPrefix}, parent)
{
    // Read once: a changed definition shows after the program is started again.
    m_definition = GridDefinition::read(session.dataDirectory, Section::Event);
    setDatabase(&eventDb);
    // The entry's own row first: the grid is written before the Info row.
    addTable(entryTable, infoMissing(), QStringLiteral("This event's rating"));
    // Both tables report the same missing-relation text and differ only in the description passed
    // third.
    addTable(infoTable, infoMissing(), QStringLiteral("This event's details"));
    // Only the Info binder is asked for picks: the Details row's single bound field is the Risk
    // Removed list.
    connect(&binder(infoTable), &FieldBinder::pickRequested, this, &EventDetailView::pick);

    buildDetailsTab();
    buildHistoryTab();
    FormPage *gas = addPage(QStringLiteral("Gas"), 2);
    for (const Placed &p : gasTab) {
        QWidget *b = place(gas, infoTable, p.spec);
        // place() returns the box it made, so the context can be attached to it.
        if (!p.context.isEmpty())
            b->setAccessibleDescription(p.context);
    }
    FormPage *carbon = addPage(QStringLiteral("H.Carbon"), 2);
    for (const FieldSpec &s : carbonTab)
        place(carbon, infoTable, s);
    FormPage *other = addPage(QStringLiteral("Third Party/Other"));
    for (const FieldSpec &s : thirdPartyTab)
        place(other, infoTable, s);

    // The date boxes answer a click only.
    for (const char *f : {"Date_Installed", "Last_Service_Date"})
        qobject_cast<DateBox *>(box(QLatin1String(f)))->setAnswersOtherButtons(false);
    // Every pick box on the Info binder gets a button icon: fields ending in _Reference, here
    // Risk_Reference and COSHH_Reference, get Link.ico, all others Dir.ico.
    const QIcon dir(programFile(QStringLiteral("Dir.ico")));
    const QIcon link(programFile(QStringLiteral("Link.ico")));
    for (const FieldSpec &s : binder(infoTable).specs()) {
        if (auto *p = qobject_cast<PickBox *>(box(s.field))) {
            const bool reference = s.field.endsWith(QLatin1String("_Reference"));
            p->button()->setIcon(reference ? link : dir);
        }
    }
    resize(1180, 690);
}

void EventDetailView::buildDetailsTab()
{
    FormPage *page = addPage(QStringLiteral("Details"), 3);
    for (const FieldSpec &s : detailsTab)
        place(page, infoTable, s);
    // Handed to place() with the Direction field so the button sits with that box.
    m_compassButton = new QToolButton;
    m_compassButton->setText(QStringLiteral("..."));
    m_compassButton->setAccessibleName(QStringLiteral("Wind Direction"));
    m_compassButton->setToolTip(m_compassButton->accessibleName());
    connect(m_compassButton, &QToolButton::clicked, this, &EventDetailView::pickDirection);
    // Registered through writes() as the Add and Delete buttons of the persons list are, the
    // buttons that change data.
    writes(session(), m_compassButton);
    // Direction is a five-wide text box, room enough for the longest point names such as WSW.
    place(page, infoTable, fieldSpec("Direction", directionField, FieldKind::Text, 5), m_compassButton);
}

void EventDetailView::buildHistoryTab()
{
    // Built by hand rather than with addPage, since this tab mixes FormPages, the grid and two
    // binders.
    auto *page = new QWidget;
    auto *rows = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    auto *texts = new FormPage(1, page);
    for (const FieldSpec &s : historyText)
        texts->add(binder(infoTable), s);
    // Stretch 1 gives the text column the spare width; the grid column keeps its own.
    top->addWidget(texts, 1);

    auto *right = new QVBoxLayout;
    m_grid = new RatingGrid(session(), m_definition, page);
    right->addWidget(m_grid);
    auto *removed = new FormPage(1, page);
    // Risk Removed binds to the entry's Details row, the row the grid is saved in, not the Info
    // row.
    removed->add(binder(entryTable), listSpec("Risk Removed", "Risk_Removed", 10, yesNo));
    right->addWidget(removed);
    // The stretch keeps the grid and Risk Removed at the top of their column.
    right->addStretch(1);
    top->addLayout(right);
    rows->addLayout(top, 1);

    auto *picks = new FormPage(3, page);
    for (const FieldSpec &s : historyPicks)
        picks->add(binder(infoTable), s);
    rows->addWidget(picks);
    tabs()->addTab(page, QStringLiteral("History / Rating"));
}

void EventDetailView::loaded()
{
    // Slot 1 is chosen when the grid is made; a later opening keeps the slot last chosen.
    m_grid->load(*row(entryTable));
    // The first opening shows Details; later ones the tab last shown.
    if (m_lastTab >= 0)
        tabs()->setCurrentIndex(m_lastTab);
}

bool EventDetailView::writeRow(const QString &table, Recordset &rs)
{
    // The Details row gets its bound field first and then the grid's values; && skips the grid
    // save when the binder fails, and the false goes back to DetailView.
    if (table == entryTable)
        return binder(entryTable).save(rs) && m_grid->save(rs);
    // Every other table, here the Info row, is written by DetailView.
    return DetailView::writeRow(table, rs);
}

void EventDetailView::closed()
{
    // Kept for loaded(): from the first close on, m_lastTab is no longer -1, so later openings
    // bring this tab back.
    m_lastTab = tabs()->currentIndex();
}

void EventDetailView::pick(const QString &field)
{
    // pickValue starts from the box's current text; when it gives no choice the box keeps its
    // value.
    if (const auto chosen = pickValue(session(), keyPrefix + field, text(field), this))
        setText(field, *chosen);
}

void EventDetailView::pickDirection()
{
    // A fresh Compass each time, so no earlier choice carries over.
    Compass compass(programFile(QStringLiteral("compass.svg")), this);
    session().dialogs().exec(compass);
    // chosen() is empty after Cancel, leaving Direction as it was; a click on WSW writes WSW.
    if (const auto point = compass.chosen())
        setText(directionField, *point);
}

} // namespace aldmere
