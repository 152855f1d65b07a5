/*
 * Builds the post form for one Post row: four tabs laid out from static field lists, with a
 * training list on the Development tab. On each load, the training list is pointed at the current
 * entry's records. The Start Date box is watched so that a typed character opens its calendar
 * instead of editing the text.
 */
#include "humanpostview.h"

#include "datebox.h"
#include "fieldbinder.h"
#include "fieldkind.h"
#include "formpage.h"
#include "traininglist.h"

#include <QKeyEvent>

namespace aldmere {

namespace {

const QString postTable = QStringLiteral("Post");
// Used as this view's key prefix.
const QString keyPrefix = QStringLiteral("Human.");

// Shortens the many multi-line specs; `width` is passed through as the field's limit.
FieldSpec multi(const QString &label, const QString &field, int width)
{
    return fieldSpec(label, field, FieldKind::Multi, width);
}

// The tabs, in the order of their boxes.
const QList<FieldSpec> postDetailsTab{
    fieldSpec("Job Title", "Job_Title", FieldKind::Text, 50),
    fieldSpec("Post/Job No.", "Post_Job_Number", FieldKind::Text, 20),
    listSpec("Appointment Type", "Appointment_Type", 30,
             {"Permanent", "Permanent (Probation)", "Sub-Contractor", "Temporary", "Supply"}),
    fieldSpec("Length", "Length", FieldKind::Text, 15),
    fieldSpec("Annual Leave Taken", "Annual_Leave", FieldKind::Long),
    fieldSpec("of Days", "Annual_Leave_Allowed", FieldKind::Long),
    fieldSpec("Start Salary", "Start_Salary", FieldKind::Double),
    fieldSpec("Start Date", "Start_Date", FieldKind::DatePair),
    multi("Job Description and Duties", "Job_Description_Duties", 1000),
    multi("Job Requirements / Person Specification", "Job_Requirements_Person", 1000),
    multi("Additional Benefits", "Additional_Benefits", 1000),
    multi("Special Conditions Related to this Appointment", "Special_Conditions", 1000),
};
// Second tab, Employee History: background and medical fields.
const QList<FieldSpec> historyTab{
    multi("Qualifications", "Qualifications", 1000),
    multi("Courses Attended (Academic)", "Courses_Attended", 1000),
    multi("Experience", "Experience", 1000),
    multi("Previous Employment", "Previous_Employment", 1000),
    multi("Medical History  (Injuries and Exposure)", "Medical", 600),
    multi("Medical Risk During Employment", "Medical_Risk", 600),
};
const QList<FieldSpec> notesTab{
    multi("Interests", "Interests", 2000),
    multi("Languages", "Languages", 2000),
    multi("Other Information", "Other_Information", 2000),
    multi("Notes", "Notes", 250),
};

} // namespace

HumanPostView::HumanPostView(Session &session, Database &humanDb, QWidget *parent)
    : DetailView(session, {QStringLiteral("Human"), initialTitle(), keyPrefix}, parent),
      m_training(new TrainingList(session))
{
    setDatabase(&humanDb);
    addTable(postTable, missingMessage(), QStringLiteral("This person's post details"));

    // The row's ID travels unseen and is written back as it was read.
    binder().add(fieldSpec(QString(), "ID", FieldKind::Hidden), this);
    FormPage *post = addPage(QStringLiteral("Post Details"), 2);
    for (const FieldSpec &s : postDetailsTab)
        place(post, postTable, s);
    // Installed after the boxes are placed, since startDate() looks up the box by its field name.
    startDate()->installEventFilter(this);

    FormPage *history = addPage(QStringLiteral("Employee History"));
    for (const FieldSpec &s : historyTab)
        place(history, postTable, s);

    FormPage *development = addPage(QStringLiteral("Development"));
    development->addRow(QStringLiteral("Training Information"), m_training, true, true);
    // Placed below the training list on the same tab.
    place(development, postTable, multi("Development Programme", "Development", 2000));

    FormPage *notes = addPage(QStringLiteral("Notes"));
    for (const FieldSpec &s : notesTab)
        place(notes, postTable, s);
    resize(900, 660);
}

DateBox *HumanPostView::startDate() const
{
    // Null if the Start_Date box is not a DateBox.
    return qobject_cast<DateBox *>(box(QStringLiteral("Start_Date")));
}

void HumanPostView::loaded()
{
    // Runs after each load, so the training list follows whichever entry is now shown.
    m_training->setEntry(*database(), entryId());
}

bool HumanPostView::eventFilter(QObject *watched, QEvent *event)
{
    // A typed character opens the calendar instead of going into the box;
    // navigation and command keys keep their meaning.
    if (watched == startDate() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl, Alt and Meta combinations pass through. Shift is not counted as a command, so a
        // shifted letter still opens the calendar.
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // Keys with no text, such as the arrows and Tab, pass through, as do non-printing
        // characters like Backspace.
        if (!command && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            startDate()->openCalendar();
            // Returning true consumes the key, so the character never reaches the box.
            return true;
        }
    }
    return DetailView::eventFilter(watched, event);
}

} // namespace aldmere
