#include "humandetailsview.h"

#include "datebox.h"
#include "fieldbinder.h"
#include "fieldkind.h"
#include "formpage.h"
#include "listpicker.h"

#include <QLabel>

namespace aldmere {

namespace {

const QString entryTable = QStringLiteral("Details");
const QString keyPrefix = QStringLiteral("HDetail.");

FieldSpec listBox(const QString &label, const QString &field, const QString &title)
{
    return pickSpec(label, field, 30, title, keyPrefix + field);
}

// In the order they are shown and written; the next of kin start at
// NOK_Relationship, under their heading.
const QList<FieldSpec> personFields{
    listBox("Nationality", "Nationality", "Nationality"),
    listBox("Interpreter Required", "Interpreter_Required", "Interpreter Required"),
    listBox("Language", "Language", "Language"),
    fieldSpec("Date of Birth", "Date_of_Birth", FieldKind::Date, 15),
    listSpec("Sex", "Sex", 10, {"Female", "Male"}),
    fieldSpec("Doctor's Name", "Doctors_Name", FieldKind::Text, 35),
    fieldSpec("Doctors Address", "Doctors_Address", FieldKind::Multi, 200),
    fieldSpec("Telephone No.", "Doctors_Telephone_Number", FieldKind::Text, 25),
};
const QList<FieldSpec> nextOfKinFields{
    listBox("Relationship", "NOK_Relationship", "Relationship"),
    fieldSpec("Employee Number", "NOK_Employee_Number", FieldKind::Text, 13),
    fieldSpec("Name", "NOK_Name", FieldKind::Text, 35),
    fieldSpec("Home Address", "NOK_Home_Address", FieldKind::Multi, 200),
    fieldSpec("Home Telephone No.", "NOK_Home_Telephone_Number", FieldKind::Text, 25),
    listBox("Nationality", "NOK_Nationality", "Nationality"),
    listBox("Interpreter", "NOK_Interpreter_Required", "Interpreter"),
    listBox("Language", "NOK_Language", "Language"),
    fieldSpec("Work Address", "NOK_Work_Address", FieldKind::Multi, 200),
    fieldSpec("Work Telephone No.", "NOK_Work_Telephone_Number", FieldKind::Text, 25),
};

} // namespace

HumanDetailsView::HumanDetailsView(Session &session, Database &humanDb, QWidget *parent)
    : DetailView(session, {QStringLiteral("HDetail"), initialTitle(), keyPrefix}, parent)
{
    setDatabase(&humanDb);
    // The entry row itself: found by its ID like a detail row. Only the
    // eighteen fields below are bound, so nothing the panel wrote is touched.
    addTable(entryTable, missingMessage(), QStringLiteral("This person's personal details"));
    connect(&binder(), &FieldBinder::pickRequested, this, &HumanDetailsView::pick);

    FormPage *page = addPage(QStringLiteral("Details"), 2);
    for (const FieldSpec &s : personFields)
        place(page, entryTable, s);
    auto *heading = new QLabel(QStringLiteral("Next of Kin"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    page->addRow(QString(), heading, true);
    for (const FieldSpec &s : nextOfKinFields) {
        QWidget *box = place(page, entryTable, s);
        // The next of kin repeat the person's labels; a screen reader tells them apart.
        box->setAccessibleDescription(QStringLiteral("Next of Kin"));
    }
    // A click opens the calendar; the other buttons say nothing here.
    qobject_cast<DateBox *>(box(QStringLiteral("Date_of_Birth")))->setAnswersOtherButtons(false);
    resize(900, 640);
}

void HumanDetailsView::pick(const QString &field)
{
    if (const auto chosen = pickValue(session(), keyPrefix + field, binder().text(field), this))
        binder().setText(field, *chosen);
}

} // namespace aldmere
