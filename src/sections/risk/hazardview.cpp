/*
 * Builds and drives the Hazard view of one Risk entry, whose boxes are bound to that entry's
 * Hazard and Notes rows and spread over three tabs. Each tab list pairs a box's table with its
 * field spec and is placed in order. pick() fills the pick boxes from keyed lists, narrowing guide
 * words by the entry's type and deviations by the chosen guide word. Copy and Paste move study
 * fields through the shared StudyClipboard. gotoCoshh() writes the Risk entry and the rows before
 * asking its callback for the COSHH entry.
 */
#include "hazardview.h"

#include "busycursor.h"
#include "datebox.h"
#include "fieldbinder.h"
#include "fieldkind.h"
#include "formpage.h"
#include "listpicker.h"
#include "pickbox.h"
#include "session.h"
#include "studyclipboard.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace aldmere {

namespace {

const QString hazardTable = QStringLiteral("Hazard");
const QString notesTable = QStringLiteral("Notes");
const QString keyPrefix = QStringLiteral("Hazard.");
const QString coshhField = QStringLiteral("COSHH_Reference");

using Box = DetailView::Box;

// The list key is Hazard. plus the field, for example Hazard.Guide_Word. pick() builds the same
// key, so the box and the picker use one list.
FieldSpec listBox(const QString &label, const QString &field, int width, const QString &title)
{
    return pickSpec(label, field, width, title, keyPrefix + field);
}

// The three tabs, in the order of their boxes.
const QList<Box> hazardTab{
    {hazardTable,
     fieldSpec("Identification of Risk, Hazard, Equipment Failure and Process Improvement",
               "Identification_Risk_Hazard_FM", FieldKind::Multi, 200)},
    {hazardTable, fieldSpec("Equipment Function", "Equipment_Function", FieldKind::Multi, 200)},
    {notesTable, fieldSpec("Persons, Property and Enviroment at Risk", "Person_Property_Env_at_Risk", FieldKind::Multi,
                           250)},
    {notesTable, fieldSpec("Possible Cause", "Possible_Cause", FieldKind::Multi, 250)},
    {notesTable, fieldSpec("Consequences Resulting in Loss / Effect", "Consequence_Resulting_in_Loss_Effect",
                           FieldKind::Multi, 600)},
    {hazardTable, fieldSpec("Consequences for Proces / Effect on Operations", "Hazardous_Event_Fault",
                            FieldKind::Multi, 600)},
};
// Guide_Word and Deviation are the only pick boxes on this tab; pick() narrows their lists.
const QList<Box> advancedTab{
    {hazardTable, listBox("Guide Word", "Guide_Word", 100, "Guide Word Data List")},
    {hazardTable, listBox("Deviation", "Deviation", 100, "Deviation Data List")},
    {hazardTable, fieldSpec("Project Title", "Project_Title", FieldKind::Text, 50)},
    {hazardTable, fieldSpec("Drawing/Prog Ref", "Drawing_Prog_Ref", FieldKind::Text, 35)},
    {hazardTable, fieldSpec("Meeting Date", "Meeting_Date", FieldKind::DatePair)},
    {hazardTable, fieldSpec("Drawing/Prog Rev", "Drawing_Prog_Rev", FieldKind::Text, 20)},
    {hazardTable, fieldSpec("Drawing/Prog Date", "Drawing_Prog_Date", FieldKind::DatePair)},
    {hazardTable, fieldSpec("Team", "Team", FieldKind::Multi, 250)},
    {hazardTable, fieldSpec("Line section / Task / Equipment", "Line_Section", FieldKind::Multi, 230)},
    {hazardTable, fieldSpec("Design Intent / Purpose", "Design_Intention", FieldKind::Multi, 230)},
    {hazardTable, fieldSpec("Subtask/Component", "SubTask_Component", FieldKind::Multi, 250)},
};
// Like the Hazard tab, this tab mixes boxes of both tables; each entry names the table whose row
// its box is bound to.
const QList<Box> notesTab{
    {hazardTable, fieldSpec("Regulations, Standards, Reference and Procedures", "Regulations_Standards_Reference",
                            FieldKind::Multi, 600)},
    {notesTable, fieldSpec("Key Notes", "Notes", FieldKind::Multi, 250)},
    {hazardTable, fieldSpec("Supplier / Sub-Contractor", "Contractor", FieldKind::Multi, 200)},
    {hazardTable, fieldSpec("Order No", "Order_No", FieldKind::Text, 7)},
    {hazardTable, fieldSpec("Invoice No", "Invoice_No", FieldKind::Text, 10)},
    {hazardTable, fieldSpec("Serial No", "Serial_No", FieldKind::Text, 15)},
};

} // namespace

HazardView::HazardView(Session &session, Database &riskDb, StudyClipboard &clipboard, GotoCoshh gotoCoshh,
                       QWidget *parent)
    : DetailView(session, {QStringLiteral("Hazard"), initialTitle(), keyPrefix}, parent), m_clipboard(clipboard),
      m_gotoCoshh(std::move(gotoCoshh))
{
    setDatabase(&riskDb);
    addTable(hazardTable, hazardMissing(), QStringLiteral("This entry's hazard study"));
    addTable(notesTable, notesMissing(), QStringLiteral("This entry's hazard study notes"));
    // Only the Hazard binder's pick requests are connected; all three pick boxes, the COSHH
    // reference included, are Hazard fields.
    connect(&hazardFields(), &FieldBinder::pickRequested, this, &HazardView::pick);

    FormPage *hazard = addPage(QStringLiteral("Hazard"));
    placeAll(hazard, hazardTab);
    m_goto = new QToolButton;
    m_goto->setText(QStringLiteral("Goto"));
    m_goto->setAccessibleName(QStringLiteral("Goto COSHH entry"));
    m_goto->setToolTip(m_goto->accessibleName());
    connect(m_goto, &QToolButton::clicked, this, [this] { this->gotoCoshh(); });
    // The cast assumes that listBox() yields a PickBox; the Goto button is placed beside it.
    auto *coshh = static_cast<PickBox *>(
        place(hazard, hazardTable, listBox("COSHH Reference", coshhField, 15, "COSHH Listing"), m_goto));
    coshh->button()->setIcon(QIcon(programFile(QStringLiteral("Link.ico"))));

    FormPage *advanced = addPage(QStringLiteral("Advanced"), 2);
    placeAll(advanced, advancedTab);
    // The same PickBox assumption holds for these two list boxes, whose buttons get the directory
    // icon.
    for (const char *f : {"Guide_Word", "Deviation"})
        static_cast<PickBox *>(box(QLatin1String(f)))->button()->setIcon(QIcon(programFile(QStringLiteral("Dir.ico"))));
    // The date boxes open the calendar on a click; the other buttons say nothing here.
    for (const char *f : {"Meeting_Date", "Drawing_Prog_Date"})
        dateBox(QLatin1String(f))->setAnswersOtherButtons(false);
    auto *buttons = new QWidget;
    auto *line = new QHBoxLayout(buttons);
    line->setContentsMargins(0, 0, 0, 0);
    m_copy = new QPushButton(QIcon(programFile(QStringLiteral("Copy.ico"))), QStringLiteral("Copy"), buttons);
    m_paste = new QPushButton(QIcon(programFile(QStringLiteral("Paste.ico"))), QStringLiteral("Paste"), buttons);
    m_copy->setAccessibleName(QStringLiteral("Copy study details"));
    m_paste->setAccessibleName(QStringLiteral("Paste study details"));
    for (QPushButton *b : {m_copy, m_paste}) {
        // Neither button is an auto-default, so neither takes over Enter as the default button.
        b->setAutoDefault(false);
        line->addWidget(b);
    }
    line->addStretch(1);
    connect(m_copy, &QPushButton::clicked, this, &HazardView::copyStudy);
    connect(m_paste, &QPushButton::clicked, this, &HazardView::pasteStudy);
    writes(session, m_paste);
    advanced->addRow(QString(), buttons, true);
    // Tested once per section visit, when the view is made; Copy shows it later.
    m_paste->setVisible(!m_clipboard.guideWord().isEmpty());

    placeAll(addPage(QStringLiteral("Notes"), 2), notesTab);
    resize(900, 640);
}

DateBox *HazardView::dateBox(const QString &field) const
{
    // qobject_cast gives null for non-date boxes and unknown names, and pasteStudy() relies on
    // that to tell date fields from text fields.
    return qobject_cast<DateBox *>(hazardFields().widget(field));
}

void HazardView::pick(const QString &field)
{
    // Guide words follow the entry's type, deviations the guide word.
    QString filter;
    // Any other field, such as COSHH_Reference, is picked without a filter.
    if (field == QLatin1String("Guide_Word"))
        filter = m_type.trimmed();
    else if (field == QLatin1String("Deviation"))
        filter = hazardFields().text(QStringLiteral("Guide_Word"));
    const QString current = hazardFields().text(field);
    // A cancelled pick leaves the box as it was.
    if (const auto chosen = pickValue(session(), keyPrefix + field, current, this, filter))
        hazardFields().setText(field, *chosen);
}

void HazardView::copyStudy()
{
    // A name ending in '_' stores the companion of the name without the '_' (X_ takes X's
    // companion); any other name stores the box text.
    for (const QString &f : StudyClipboard::fields()) {
        if (f.endsWith(QLatin1Char('_')))
            m_clipboard.setValue(f, hazardFields().companion(f.chopped(1)));
        else
            m_clipboard.setValue(f, hazardFields().text(f));
    }
    m_clipboard.markCopied();
    // Paste appears as soon as something has been copied, not only when the view is next made.
    m_paste->setVisible(true);
}

void HazardView::pasteStudy()
{
    // Underscored names are skipped here because setPair() sets each date together with its
    // companion in one call.
    for (const QString &f : StudyClipboard::fields()) {
        if (f.endsWith(QLatin1Char('_')))
            continue;
        if (DateBox *d = dateBox(f))
            d->setPair(m_clipboard.value(f), m_clipboard.value(f + QLatin1Char('_')));
        else
            hazardFields().setText(f, m_clipboard.value(f));
    }
}

bool HazardView::gotoCoshh()
{
    const QString reference = hazardFields().text(coshhField);
    // With no reference, the question box appears and nothing is written.
    if (reference.isEmpty()) {
        session().messenger().show(session().userText(noReference()), Messenger::mainTitle(),
                                   Messenger::Icon::Question, Messenger::Buttons::Ok);
        return false;
    }
    // Holds one of three outcomes: true for found, false for not found, and empty when the entry
    // could not be written.
    std::optional<bool> found;
    {
        // The busy cursor lasts only for this block, so it is gone before any message box appears.
        BusyCursor wait;
        // The Risk entry first, then the rows, then the COSHH entry.
        if (m_saveEntry && !m_saveEntry())
            return false;
        // A failed entry save has already returned above, leaving the rows open and unwritten; the
        // rows are written and closed only if the view is open on them.
        if (isOpenOnRows() && !writeAndCloseRows())
            return false;
        // Without a callback the goto counts as not found, so the not-found message is shown.
        found = m_gotoCoshh ? m_gotoCoshh(reference) : std::optional<bool>(false);
    }
    // An empty result also counts as not found, but the message is skipped because the writer has
    // already said why.
    m_found = found.value_or(false);
    if (!m_found) {
        if (found.has_value())
            session().messenger().show(session().userText(notFound(reference)), Messenger::mainTitle(),
                                       Messenger::Icon::Question, Messenger::Buttons::Ok);
        // The rows were written; open them again so that the view goes on as
        // before and its closing writes through open rows. Should they have
        // gone meanwhile, closing writes nothing.
        reopenRows();
        return false;
    }
    // The key is left for the caller before finish() closes the view.
    session().listCallerKey = coshhFound();
    finish();
    return true;
}

} // namespace aldmere
