/*
 * Builds and saves one row of an event's injured person or witness, with the kind fixed by the
 * PersonKind given at construction. The kind picks the table, the title, the pick-list key prefix
 * and the list of boxes. The constructor walks injuryBoxes or witnessBoxes in order, opens a new
 * two-column page whenever the tab text changes, and binds each box through the FieldBinder from
 * addTable. openRow finds the row that matches m_find, and addRowAsNew points m_find at a newly
 * added row after writing its padded person reference. An event filter on the date boxes opens
 * their calendar on key presses, and for an injured person the rule for which keys do so is
 * looser.
 */
#include "personview.h"

#include "datebox.h"
#include "fieldbinder.h"
#include "fieldkind.h"
#include "formpage.h"
#include "listpicker.h"
#include "numberbox.h"
#include "recordset.h"
#include "session.h"

#include <QKeyEvent>

namespace aldmere {

namespace {

const QString injuryPrefix = QStringLiteral("EInjury.");
const QString witnessPrefix = QStringLiteral("EWitness.");

// Boxes of one tab must be next to each other in the lists below, because a tab name that appears
// again after another tab opens a second page.
struct PersonBox {
    QString tab;
    FieldSpec spec;
    QString context; // tells boxes of one label apart for a screen reader
};

FieldSpec multi(const QString &label, const QString &field, int width)
{
    return fieldSpec(label, field, FieldKind::Multi, width);
}

FieldSpec text(const QString &label, const QString &field, int width)
{
    return fieldSpec(label, field, FieldKind::Text, width);
}

FieldSpec date(const QString &label, const QString &field)
{
    return fieldSpec(label, field, FieldKind::Date, 15);
}

FieldSpec injuryPick(const QString &label, const QString &field, int width, const QString &title)
{
    // The pick-list key is the kind's prefix plus the field, for example EInjury.Type_of_Injury.
    return pickSpec(label, field, width, title, injuryPrefix + field);
}

FieldSpec witnessPick(const QString &label, const QString &field, int width, const QString &title)
{
    return pickSpec(label, field, width, title, witnessPrefix + field);
}

// The values offered by the two-choice list boxes.
const QStringList noYes{QStringLiteral("No"), QStringLiteral("Yes")};
const QStringList sexes{QStringLiteral("Female"), QStringLiteral("Male")};

// The order of this list sets the page order and the order in which boxes are laid out on each
// page. The context strings tell apart labels that repeat within the list, such as the two
// Employee Number boxes.
const QList<PersonBox> injuryBoxes{
    {"Details", text("Employee Number", "Employee_Number", 13), {}},
    {"Details", text("Person's Job Title", "Persons_Job_Title", 30), {}},
    {"Details", text("Person's Name", "Persons_Name", 35), {}},
    {"Details", multi("Person's Address (Home)", "Home_Address", 200), {}},
    {"Details", text("Telephone Number (Home)", "Home_Telephone_Number", 25), {}},
    {"Details", date("Date of Birth", "Date_of_Birth"), {}},
    {"Details", listSpec("Sex", "Sex", 6, sexes), {}},
    {"Details", injuryPick("Type of Injury", "Type_of_Injury", 50, "Type of Injury"), {}},
    {"Details", injuryPick("Type of Accident", "Type_Of_Accident", 50, "Type Of Accident"), {}},
    {"Details", injuryPick("Severity", "Severity_of_Injury", 50, "Severity"), {}},
    {"Details", injuryPick("Nature", "Nature", 50, "Nature"), {}},
    {"Details", injuryPick("Part of Body", "Part_of_Body", 30, "Part of Body"), {}},
    {"Details", injuryPick("Occurances", "Occurrences", 50, "Occurances"), {}},
    {"Details", injuryPick("Nationality", "Nationality", 30, "Nationality"), {}},
    {"Details", injuryPick("Interpreter Req'd", "Inyterpreter_Required", 30, "Interpreter"), {}},
    {"Details", injuryPick("Language", "Language", 30, "Language"), {}},
    {"Details", injuryPick("Category", "Category", 30, "Employment Category"), {}},
    {"Details", listSpec("Unconscious", "Unconcious", 10, noYes), {}},
    {"Details", listSpec("Need Resuscitation", "Need_Resuscitation", 10, noYes), {}},
    {"Details", listSpec("None of Above", "None_of_Above", 3, noYes), {}},
    {"Details", text("Days in Hospital", "Days_in_Hospital", 10), {}},
    {"Details", injuryPick("Disease Name/No", "Disease_Name_Number", 50, "Disease Name and Number"), {}},
    {"Details", injuryPick("Dangerous Occurance No.", "Dangerous_Occurence_No", 100, "Dangerous Occurance Number"), {}},
    {"Details", multi("Category Details (Who do they work for etc,)", "Category_Details", 600), {}},
    {"Details", fieldSpec("Age y/m", "Age", FieldKind::Hidden, 20), {}},
    {"What happened", multi("Action to Prevent or\nReduce Event", "Action_to_Prevent_Event", 2000), {}},
    {"What happened", multi("Occurences Before Event", "Occurrences_Before_Event", 2000), {}},
    {"What happened", multi("Occurences During Event", "Occurrences_During_Event", 2000), {}},
    {"What happened", multi("Occurences After the Event", "Occurrences_After_Event", 2000), {}},
    {"Next of kin", injuryPick("Relationship", "NOK_Relationship", 30, "Relationship"), {}},
    {"Next of kin", text("Employee Number", "NOK_Employee_Number", 13), "Next of kin"},
    {"Next of kin", text("Next of Kin Name", "NOK_Name", 35), {}},
    {"Next of kin", text("Home Telephone No.", "NOK_Home_Telephone_Number", 25), {}},
    {"Next of kin", multi("Home Address", "NOK_Home_Address", 200), {}},
    {"Next of kin", injuryPick("Nationality", "NOK_Nationality", 30, "Nationality"), "Next of kin"},
    {"Next of kin", injuryPick("Interpreter", "NOK_Interpreter_Required", 30, "Interpreter"), {}},
    {"Next of kin", injuryPick("Language", "NOK_Language", 30, "Language"), "Next of kin"},
    {"Next of kin", text("Work Telephone No.", "NOK_Work_Telephone_Number", 25), {}},
    {"Next of kin", multi("Work Address", "NOK_Work_Address", 200), {}},
    {"Next of kin", multi("Other Information", "NOK_Other_Information", 1000), "Next of kin"},
    {"Additional Details", multi("Type of Work Associated with Event", "Type_of_Work", 1000), {}},
    {"Additional Details", text("Doctors Name", "Doctors_Name", 35), {}},
    {"Additional Details", text("Telephone Number", "Doctors_Telephone_Number", 25), "Doctor"},
    {"Additional Details", date("Statement Date", "Doctors_Statement_Date"), {}},
    {"Additional Details", text("Statement Ref.", "Doctors_Statement_Ref", 30), {}},
    {"Additional Details", multi("Doctors Address", "Doctors_Address", 200), {}},
    {"Additional Details", multi("Usual Work address", "Person_Usual_Work_at_Address", 200), {}},
    {"Additional Details", multi("Usual Work Location", "Persons_Usual_Work_Location", 200), {}},
    {"Additional Details", text("Telephone Number", "Persons_Usual_Telephone_Number", 25), "Usual work"},
    {"Additional Details", text("Contact Name", "Persons_Usual_Contact", 35), {}},
    {"Additional Details", injuryPick("Shift", "Shift", 20, "Shift"), {}},
    {"Additional Details", text("Time Started Shift", "Time_Shift_Started", 5), {}},
    {"Additional Details", fieldSpec("Days Worked", "Days_Worked", FieldKind::Long), {}},
    {"Additional Details", fieldSpec("Days lost", "Days_Lost", FieldKind::Long), {}},
    {"Additional Details", fieldSpec("Of Total Shift Days", "Of_Total_Shift_Days", FieldKind::Long), {}},
    {"Other Info.", multi("Other Information", "Other_Information", 3000), {}},
};

// These boxes bind to fields of the Witness table. The What happened and Other Info fields have
// the same names as those in the Injured table, but they are read from and written to the Witness
// table.
const QList<PersonBox> witnessBoxes{
    {"Details", text("Employee Number", "Witness_Employee_Number", 13), {}},
    {"Details", text("Person's Job Title", "Witness_Persons_Job_Title", 30), {}},
    {"Details", text("Person's Name", "Witness_Persons_Name", 35), {}},
    {"Details", text("Telephone Number (Home)", "Witness_Home_Telephone_Number", 25), {}},
    {"Details", multi("Person's Address (Home)", "Witness_Home_Address", 200), {}},
    {"Details", witnessPick("Category", "Witness_Category", 30, "Employment Category"), {}},
    {"Details", witnessPick("Nationality", "Witness_Nationality", 30, "Nationality"), {}},
    {"Details", multi("Category Details (Who do they work for etc,)", "Witness_Category_Details", 600), {}},
    {"Details", witnessPick("Interpreter Req'd", "Witness_Interpreter_Required", 30, "Interpreter Required"), {}},
    {"Details", witnessPick("Language", "Witness_Language", 30, "Language"), {}},
    {"Details", date("Date of Birth", "Witness_Date_of_Birth"), {}},
    {"Details", listSpec("Sex", "Witness_Sex", 6, sexes), {}},
    {"Details", fieldSpec("Age y/m", "Witness_Age", FieldKind::Hidden, 20), {}},
    {"What happened", multi("Witness\nAction to Prevent or\nReduce Event", "Action_to_Prevent_Event", 2000), {}},
    {"What happened", multi("Witness Occurences Before Event", "Occurrences_Before_Event", 2000), {}},
    {"What happened", multi("Witness Occurences During Event", "Occurrences_During_Event", 2000), {}},
    {"What happened", multi("Witness Occurences After the Event", "Occurrences_After_Event", 2000), {}},
    {"Other Info.", multi("Other Information", "Other_Information", 3000), {}},
};

} // namespace

QString PersonView::tableName(PersonKind kind)
{
    // Any kind other than Injured maps to Witness, both here and in the helpers below.
    return kind == PersonKind::Injured ? QStringLiteral("Injured") : QStringLiteral("Witness");
}

QString PersonView::nameField(PersonKind kind)
{
    return kind == PersonKind::Injured ? QStringLiteral("Persons_Name") : QStringLiteral("Witness_Persons_Name");
}

QChar PersonView::prefix(PersonKind kind)
{
    // This letter starts a person reference: J for an injured person and W for a witness.
    return kind == PersonKind::Injured ? QLatin1Char('J') : QLatin1Char('W');
}

QString PersonView::titleFor(PersonKind kind, const QString &reference)
{
    return (kind == PersonKind::Injured ? QStringLiteral("[ Injury for Event :- ")
                                        : QStringLiteral("[ Witness for Event :- ")) +
           reference + QStringLiteral(" ]");
}

QString PersonView::personReference(PersonKind kind, const QString &counter)
{
    // The counter is left-padded with zeros to eight digits after the letter, so counter 42 for an
    // injured person gives J00000042.
    constexpr int digits = 8;
    const QString n = counter.trimmed();
    // An empty counter, or one longer than eight characters, cannot be padded to fit and returns
    // limitReached() instead of a reference.
    if (n.isEmpty() || n.size() > digits)
        return limitReached();
    return prefix(kind) + QString(digits - n.size(), QLatin1Char('0')) + n;
}

QString PersonView::missingMessage(PersonKind kind)
{
    return kind == PersonKind::Injured ? QStringLiteral(" - Event 'Injury' Database Entry Missing")
                                       : QStringLiteral(" - Event 'Witness' Database Entry Missing");
}

// The DetailView settings differ only by kind: EInjury or EWitness, Injury or Witness as the
// title, and the matching key prefix.
PersonView::PersonView(Session &session, Database &eventDb, PersonKind kind, QWidget *parent)
    : DetailView(session,
                 {kind == PersonKind::Injured ? QStringLiteral("EInjury") : QStringLiteral("EWitness"),
                  kind == PersonKind::Injured ? QStringLiteral("Injury") : QStringLiteral("Witness"),
                  kind == PersonKind::Injured ? injuryPrefix : witnessPrefix},
                 parent),
      m_kind(kind), m_keyPrefix(kind == PersonKind::Injured ? injuryPrefix : witnessPrefix)
{
    setDatabase(&eventDb);
    const QString table = tableName(kind);
    // The text for a deleted row comes from deletedName, which ignores the table and answers by
    // kind.
    FieldBinder &fields = addTable(table, missingMessage(kind), deletedName(table));
    connect(&fields, &FieldBinder::pickRequested, this, &PersonView::pick);

    // page starts null and tab starts empty. Both lists begin with a non-empty tab name, so the
    // first box always opens a page before place is called.
    const QList<PersonBox> &boxes = kind == PersonKind::Injured ? injuryBoxes : witnessBoxes;
    FormPage *page = nullptr;
    QString tab;
    for (const PersonBox &b : boxes) {
        if (b.tab != tab) {
            tab = b.tab;
            page = addPage(tab, 2);
        }
        // Age and Witness_Age are the hidden specs. Skipping place means they get no label or row
        // on the page.
        if (b.spec.kind == FieldKind::Hidden) {
            fields.add(b.spec, page); // kept with the row, never shown
            continue;
        }
        QWidget *w = place(page, table, b.spec);
        // Only boxes whose label repeats carry a context, for example "Next of kin" on the second
        // Employee Number box.
        if (!b.context.isEmpty())
            w->setAccessibleDescription(b.context);
        // Date boxes are watched by this view's eventFilter, so that a key can open their
        // calendar.
        if (auto *d = qobject_cast<DateBox *>(w)) {
            d->setAnswersOtherButtons(false);
            d->installEventFilter(this);
        }
        // setNeverNegative is given the message shown for a negative value. The Long fields on
        // these pages are all day counts.
        if (auto *n = qobject_cast<NumberBox *>(w))
            n->setNeverNegative(QStringLiteral("A number of days cannot be negative"));
    }
    resize(1000, 660);
}

std::unique_ptr<Recordset> PersonView::openRow(const QString &table)
{
    // The whole table is opened and moved to the first row that meets m_find. A failed open, no
    // match or no current row returns null.
    auto rs = std::make_unique<Recordset>(*database());
    if (!rs->open(table))
        return nullptr;
    // m_find decides which person is opened, and addRowAsNew sets it to the new row's counter.
    rs->findFirst(m_find);
    if (rs->noMatch() || !rs->hasCurrent())
        return nullptr;
    return rs;
}

QString PersonView::deletedName(const QString &) const
{
    return m_kind == PersonKind::Injured ? QStringLiteral("This injured person") : QStringLiteral("This witness");
}

bool PersonView::addRowAsNew(const QString &table, Recordset &row)
{
    // ID_List holds the counter the new row receives, and ID_List_Full holds the prefixed
    // reference built from it.
    const QString counterField = QStringLiteral("ID_List");
    // The base class adds the row, and the row is then edited again to write ID_List_Full from its
    // counter, so counter 7 becomes W00000007 for a witness. If any step fails, the method returns
    // false and m_find is left as it was.
    if (!DetailView::addRowAsNew(table, row) || !row.edit() ||
        !row.setValue(QStringLiteral("ID_List_Full"), personReference(m_kind, row.text(counterField))) || !row.update())
        return false;
    // Opened again, the view finds the new row, not the deleted one.
    m_find = Criteria::equals(counterField, row.value(counterField));
    return true;
}

bool PersonView::eventFilter(QObject *watched, QEvent *event)
{
    // A key opens a date box's calendar: for the injured person any key but
    // the ones that move the focus or belong to menus, for a witness a typed
    // character.
    if (event->type() == QEvent::KeyPress) {
        if (auto *d = qobject_cast<DateBox *>(watched)) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Holding Ctrl, Alt or Meta marks the key as a shortcut, which never opens the
            // calendar.
            const bool command =
                key->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            // Focus keys and bare modifier presses. Shift is included so that pressing it alone
            // does not count as a key that opens the calendar.
            const bool moves = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                               key->key() == Qt::Key_Escape || key->key() == Qt::Key_Shift ||
                               key->key() == Qt::Key_Control || key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta;
            // A typed key has printable text, such as a digit or a letter. Arrow keys, function
            // keys and Tab produce none.
            const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint();
            // For example, an arrow key opens the calendar for an injured person but not for a
            // witness, and Tab opens it for neither.
            const bool opens = m_kind == PersonKind::Injured ? !command && !moves : typed && !command;
            if (opens) {
                d->openCalendar();
                // Returning true consumes the key, so it reaches neither the box nor DetailView.
                return true;
            }
        }
    }
    // All other events, and keys that do not open the calendar, go on to DetailView.
    return DetailView::eventFilter(watched, event);
}

void PersonView::pick(const QString &field)
{
    // The key is the kind's prefix plus the field, for example EWitness.Witness_Nationality. When
    // pickValue gives no value, the box keeps its text.
    if (const auto chosen = pickValue(session(), m_keyPrefix + field, text(field), this))
        setText(field, *chosen);
}

} // namespace aldmere
