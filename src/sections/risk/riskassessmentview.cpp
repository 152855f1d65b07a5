/*
 * Builds and runs the three-tab risk assessment form for one entry, binding widgets to that
 * entry's Risk_Tbl and Notes rows. The constructor reads the grid definition, registers both
 * tables, wires pick requests and amount edits, then builds the Risk, Recovery and Check List tabs
 * from the Box lists below. loaded fills the toggles, rating grid and amount boxes from the rows
 * and then clears the per-visit flags. writeRow writes the fields back in a fixed order, and
 * writes the grid and the check list only when those flags say they were touched. text and setText
 * route Time, Task and the amounts to their own widgets and the rest to DetailView.
 */
#include "riskassessmentview.h"

#include "fieldbinder.h"
#include "fieldkind.h"
#include "fixedlistbox.h"
#include "formpage.h"
#include "listpicker.h"
#include "pickbox.h"
#include "ratinggrid.h"
#include "recordset.h"
#include "session.h"
#include "togglebox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace aldmere {

namespace {

const QString riskTable = QStringLiteral("Risk_Tbl");
const QString notesTable = QStringLiteral("Notes");
// Prefix joined to a field name to form the pick-list key, both when a pick box is declared and
// when pick opens its list; for example Authority becomes Risk.Authority.
const QString keyPrefix = QStringLiteral("Risk.");

// Takes the list by value and returns it sorted without regard to case, so the fixed choice lists
// below can be written in any order.
QStringList sorted(QStringList items)
{
    items.sort(Qt::CaseInsensitive);
    return items;
}

const QStringList yesNo{QStringLiteral("Yes"), QStringLiteral("No")};

// Gives a pick field whose list key is keyPrefix plus the field name, the same key pick builds
// when the button is pressed, so the two must stay in step.
FieldSpec pickBox(const QString &label, const QString &field, int width, const QString &title)
{
    return pickSpec(label, field, width, title, keyPrefix + field);
}

using Box = DetailView::Box;

// Fields of the Risk tab in display order, each tagged with the table whose binder owns it; the
// persons-at-risk field shows here but lives in Notes.
const QList<Box> riskTab{
    {riskTable, listSpec("Caused other Risk", "Caused_Other_Risk", 15, yesNo)},
    {riskTable, pickBox("Authority / Accountable for this Risk", "Authority", 30, "Authority Data List")},
    {notesTable,
     fieldSpec("Persons, Property and Environment at Risk", "Person_Property_Env_at_Risk", FieldKind::Multi, 200)},
    {riskTable, listSpec("Risk Management", "Risk_Management", 25,
                         sorted({"Avoided", "Eliminated", "Independant Verification", "Management", "Reduced",
                                 "Substituted", "Transference"}))},
    {riskTable,
     listSpec("Managed By", "Managed_by", 25,
              sorted({"Checklist",          "Consultants",       "Contingencies",     "Engineering",
                      "Estimation",         "Import Experience", "Inspection",        "Insurance",
                      "Moredata/Information", "On the job briefing", "Physical Engineered", "Plans for control",
                      "Procedures",         "Protection",        "Rehearsal",         "Resources",
                      "Reviews",            "Risk Studies",      "Schedule",          "Skill Training",
                      "Special Rules",      "Supervision",       "Validation",        "Verification"}))},
    {riskTable, listSpec("Existing Controls Effective", "Existing_Controls_Effective", 3, yesNo)},
    {riskTable, fieldSpec("Reference", "Existing_Controls_Ref", FieldKind::Text, 8)},
    {riskTable, fieldSpec("Existing Controls  preventing hazardous events - safeguards", "Existing_Controls",
                          FieldKind::Multi, 200)},
    {riskTable, fieldSpec("Remaining Risk / Operational Response / Mitigation Strategy", "Remaining_Risk",
                          FieldKind::Multi, 200)},
    {riskTable, pickBox("Contact (Personal)", "Existing_Controls_Contact", 60, "Contact Data List")},
    {riskTable, pickBox("Contact (Engineering)", "Remaining_Risk_Contact", 60, "Contact Data List")},
    {riskTable, pickBox("Immediate (Acts)", "Existing_Controls_Immediate", 60, "Immediate (Actions) Data List")},
    {riskTable, pickBox("Immediate (Condition)", "Remaining_Risk_Immediate", 60, "Immediate (Condition) Data List")},
    {riskTable, pickBox("Basic (Personal)", "Existing_Controls_Basic", 60, "Basic Data List")},
    {riskTable, pickBox("Basic (Job)", "Remaining_Risk_Basic", 60, "Basic Data List")},
};

// Fields of the Recovery tab: the first seven belong to Risk_Tbl and the rest to Notes, including
// the five amount fields that text and setText handle directly.
const QList<Box> recoveryTab{
    {riskTable, pickBox("Classification (Hazard/Risk)", "Classification", 100, "Classification Data List")},
    {riskTable, pickBox("Management System Element / Lack of Control (IRS)", "IRS_Element_Number", 18,
                     "System Element Data List")},
    {riskTable, fieldSpec("Escalation Factor", "Escalation_Factor", FieldKind::Multi, 250)},
    {riskTable, fieldSpec("Escalation Factor Control", "Escalation_Factor_Control", FieldKind::Multi, 250)},
    {riskTable, fieldSpec("Recovery Preparedness / Mitigation Strategy", "Recovery_Preparedness", FieldKind::Multi,
                          250)},
    {riskTable, fieldSpec("Assumptions / Shortfalls", "Assumptions_Shortfalls", FieldKind::Multi, 250)},
    {riskTable, fieldSpec("Notification required to other Parties", "Notification_to_Parties", FieldKind::Multi, 180)},
    {notesTable, fieldSpec("Barriers", "Barriers", FieldKind::Multi, 150)},
    {notesTable, fieldSpec("Resources to Manage Risk", "Resource_to_Manage_Risk", FieldKind::Multi, 200)},
    {notesTable, fieldSpec("Exposure / Liability Before", "Exposure_Liability_Before", FieldKind::Double)},
    {notesTable, fieldSpec("Exposure / Liability After", "Exposure_Liability_After", FieldKind::Double)},
    {notesTable, fieldSpec("Reduced Liability", "Reduced_Liability", FieldKind::Double)},
    {notesTable, fieldSpec("Benefit", "Benefit", FieldKind::Double)},
    {notesTable, fieldSpec("Cost to Reduce Risk", "Cost_to_Reduce_Risk", FieldKind::Double)},
    {notesTable, listSpec("Priority", "Priority", 10, {"4-High", "3-Medium", "2-Low", "1-Improve"})},
};

// The check list: written only when its tab was visited.
QList<FieldSpec> checkList()
{
    QList<FieldSpec> specs{fieldSpec("Check List Title", "Check_List_Title", FieldKind::Text, 30)};
    // Each call builds the title, ten items and the notes; item fields carry a two-digit number,
    // so item 1 is Check_01 and item 10 is Check_10.
    for (int i = 1; i <= 10; ++i)
        specs << fieldSpec(QStringLiteral("Check List Item %1").arg(i),
                           QStringLiteral("Check_%1").arg(i, 2, 10, QLatin1Char('0')), FieldKind::Text, 80);
    specs << fieldSpec("Notes", "Check_Notes", FieldKind::Multi, 300);
    return specs;
}

// Risk_Tbl fields other than the grid, Time, Task and the check list, in the
// order they are written.
const QStringList writtenBeforeGrid{"Risk_Management", "Managed_by", "Existing_Controls_Effective",
                                    "Existing_Controls_Ref"};
// Fields written after the grid, in this order. Together with writtenBeforeGrid and writtenLast,
// these lists are the only plain Risk_Tbl fields writeRow sends, so a new Risk_Tbl field must join
// one of them to be saved.
const QStringList writtenAfterGrid{
    "Existing_Controls",        "Existing_Controls_Contact", "Existing_Controls_Immediate",
    "Existing_Controls_Basic",  "Remaining_Risk",            "Remaining_Risk_Contact",
    "Remaining_Risk_Immediate", "Remaining_Risk_Basic",      "Classification",
    "IRS_Element_Number",       "Caused_Other_Risk",         "Authority",
    "Notification_to_Parties",
};
const QStringList writtenLast{"Escalation_Factor", "Escalation_Factor_Control", "Recovery_Preparedness",
                              "Assumptions_Shortfalls"};
// Fields shown in plain line edits rather than through DetailView; text, setText and loaded read
// and fill them directly.
const QStringList amountFields{"Exposure_Liability_Before", "Exposure_Liability_After", "Reduced_Liability", "Benefit",
                               "Cost_to_Reduce_Risk"};
// The only Notes fields writeRow sends, in this order.
const QStringList notesWritten{"Barriers", "Person_Property_Env_at_Risk", "Exposure_Liability_Before",
                               "Exposure_Liability_After", "Reduced_Liability", "Benefit", "Cost_to_Reduce_Risk",
                               "Resource_to_Manage_Risk", "Priority"};

// An amount as far as it reads as a number (the boxes keep the text as
// stored, so "12abc" counts as 12); nought when it does not start with one.
double leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    int end = 0;
    if (end < t.size() && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+')))
        ++end;
    bool point = false;
    while (end < t.size() && (t.at(end).isDigit() || (!point && t.at(end) == QLatin1Char('.')))) {
        if (t.at(end) == QLatin1Char('.'))
            point = true;
        ++end;
    }
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace

// Tables are added before binder(t) is used for them, and the pick buttons are restyled only after
// all three tabs have created their boxes.
RiskAssessmentView::RiskAssessmentView(Session &session, Database &riskDb, QWidget *parent)
    : DetailView(session, {QStringLiteral("Risk"), initialTitle(), keyPrefix}, parent)
{
    QString error;
    m_definition = GridDefinition::read(session.dataDirectory, Section::Risk, &error);
    setDatabase(&riskDb);
    addTable(riskTable, riskMissing(), QStringLiteral("This entry's risk assessment"));
    addTable(notesTable, notesMissing(), QStringLiteral("This entry's risk assessment notes"));
    for (const QString &t : {riskTable, notesTable})
        connect(&binder(t), &FieldBinder::pickRequested, this, &RiskAssessmentView::pick);
    // Typing in either exposure amount recomputes Reduced_Liability; the event filter does the
    // same on key release.
    connect(&binder(notesTable), &FieldBinder::edited, this, [this](const QString &field) {
        if (field == QLatin1String("Exposure_Liability_Before") || field == QLatin1String("Exposure_Liability_After"))
            recomputeReducedLiability();
    });

    buildRiskTab();
    buildRecoveryTab();
    buildCheckListTab();
    // Any of the three tab signals marks the check list as visited, so a click on its tab counts
    // even when that tab is already current; writeRow writes the check list fields only after such
    // a visit.
    auto visited = [this](int index) {
        if (index == checkListTab)
            m_checkListVisited = true;
    };
    connect(tabs(), &QTabWidget::currentChanged, this, visited);
    connect(tabs(), &QTabWidget::tabBarClicked, this, visited);
    connect(tabs(), &QTabWidget::tabBarDoubleClicked, this, visited);

    // The other pick buttons wear the Authority button's picture.
    const auto *authority = qobject_cast<PickBox *>(box(QStringLiteral("Authority")));
    // Covers every Risk_Tbl spec, Authority's own box included, and skips fields whose box is not
    // a PickBox.
    for (const FieldSpec &s : binder(riskTable).specs()) {
        if (auto *b = qobject_cast<PickBox *>(box(s.field)))
            b->button()->setIcon(authority->button()->icon());
    }
    resize(1100, 660);
}

void RiskAssessmentView::buildRiskTab()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    // A two-column form on the left holds the riskTab fields; Time, Task and the rating grid stack
    // on the right, pushed up by a stretch.
    auto *form = new FormPage(2, page);
    for (const Box &b : riskTab)
        form->add(binder(b.table), b.spec);
    columns->addWidget(form, 1);

    auto *right = new QVBoxLayout;
    auto *toggles = new QHBoxLayout;
    m_time = new ToggleBox(QStringLiteral("Time"), page);
    m_task = new ToggleBox(QStringLiteral("Task"), page);
    for (ToggleBox *t : {m_time, m_task}) {
        // The toggles follow the view's write permission; each label shows the toggle's object
        // name and is set as its buddy.
        t->setReadOnly(!writable());
        auto *label = new QLabel(t->objectName(), page);
        label->setBuddy(t);
        toggles->addWidget(label);
        toggles->addWidget(t);
    }
    toggles->addStretch(1);
    right->addLayout(toggles);
    // The grid is built from the definition read in the constructor, so that read must come before
    // the tabs are built.
    m_grid = new RatingGrid(session(), m_definition, page);
    right->addWidget(m_grid);
    right->addStretch(1);
    columns->addLayout(right);
    tabs()->addTab(page, QStringLiteral("Risk"));
}

void RiskAssessmentView::buildRecoveryTab()
{
    placeAll(addPage(QStringLiteral("Recovery"), 2), recoveryTab);
    // The event filter watches both exposure boxes for key releases, and the Priority box and its
    // line edit for double-clicks.
    for (const QString &f : {QStringLiteral("Exposure_Liability_Before"), QStringLiteral("Exposure_Liability_After")})
        amountBox(f)->installEventFilter(this);
    FixedListBox *priority = listBox(QStringLiteral("Priority"));
    priority->installEventFilter(this);
    priority->lineEdit()->installEventFilter(this);
}

void RiskAssessmentView::buildCheckListTab()
{
    FormPage *page = addPage(QStringLiteral("Check List"));
    const QList<FieldSpec> specs = checkList();
    for (const FieldSpec &s : specs)
        place(page, riskTable, s);
    // Enlarges the title box's font by 30 percent, so 10 points becomes 13.
    QWidget *title = box(QStringLiteral("Check_List_Title"));
    QFont larger = title->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.3);
    title->setFont(larger);
}

// Called by loaded after the form is filled, and by RiskViews::resetFlags when a risk view exists.
void RiskAssessmentView::resetFlags()
{
    m_grid->resetGridChanged();
    m_checkListVisited = false;
}

bool RiskAssessmentView::gridChanged() const
{
    return m_grid->gridChanged();
}

void RiskAssessmentView::loaded()
{
    Recordset &risk = *row(riskTable);
    Recordset &notes = *row(notesTable);
    // Only the first character is kept, as the toggle box holds one character.
    m_time->setText(risk.text(QStringLiteral("Time")).left(1));
    m_task->setText(risk.text(QStringLiteral("Task")).left(1));
    m_grid->load(risk);
    // The amounts are shown as stored, not reformatted.
    for (const QString &f : amountFields)
        amountBox(f)->setText(notes.text(f));
    // resetFlags runs after the grid load and slot selection, so whatever flags these steps set
    // are cleared before the user edits.
    m_grid->selectSlot(1);
    // Showing the first tab must not count as a visit.
    resetFlags();
}

bool RiskAssessmentView::writeRow(const QString &table, Recordset &rs)
{
    // Each write runs only while all earlier ones succeeded, because ok && stops at the first
    // false; a failed setValue leaves the later fields of that row unwritten and the call returns
    // false.
    bool ok = true;
    // The Notes row gets only notesWritten; every other field named in this view goes to Risk_Tbl
    // in the order below.
    if (table == notesTable) {
        for (const QString &f : notesWritten)
            ok = ok && rs.setValue(f, text(f));
        return ok;
    }
    for (const QString &f : writtenBeforeGrid)
        ok = ok && rs.setValue(f, text(f));
    ok = ok && rs.setValue(QStringLiteral("Time"), m_time->text()) &&
         rs.setValue(QStringLiteral("Task"), m_task->text());
    // The grid writes only when it was changed in this visit.
    ok = ok && m_grid->save(rs);
    for (const QString &f : writtenAfterGrid)
        ok = ok && rs.setValue(f, text(f));
    // Check list fields are written only after their tab was visited since the last load, so a
    // record whose check list was never opened keeps it as stored.
    if (m_checkListVisited) {
        for (const FieldSpec &s : checkList())
            ok = ok && rs.setValue(s.field, text(s.field));
    }
    for (const QString &f : writtenLast)
        ok = ok && rs.setValue(f, text(f));
    return ok;
}

// Time and Task come from the toggles, and amounts from their line edits as typed; every other
// field falls through to DetailView.
QString RiskAssessmentView::text(const QString &field) const
{
    if (field == QLatin1String("Time"))
        return m_time->text();
    if (field == QLatin1String("Task"))
        return m_task->text();
    if (amountFields.contains(field))
        return amountBox(field)->text();
    return DetailView::text(field);
}

void RiskAssessmentView::setText(const QString &field, const QString &value)
{
    if (field == QLatin1String("Time"))
        m_time->setText(value);
    else if (field == QLatin1String("Task"))
        m_task->setText(value);
    else if (amountFields.contains(field))
        amountBox(field)->setText(value);
    else
        DetailView::setText(field, value);
}

// Casts the box bound to the field; the result is null when that box is not a QLineEdit.
QLineEdit *RiskAssessmentView::amountBox(const QString &field) const
{
    return qobject_cast<QLineEdit *>(box(field));
}

FixedListBox *RiskAssessmentView::listBox(const QString &field) const
{
    return qobject_cast<FixedListBox *>(box(field));
}

// Subtracts the leading numbers of the two exposures and prints the result with up to 15
// significant digits: before "1000" and after "250abc" give "750".
void RiskAssessmentView::recomputeReducedLiability()
{
    const double before = leadingNumber(amountBox(QStringLiteral("Exposure_Liability_Before"))->text());
    const double after = leadingNumber(amountBox(QStringLiteral("Exposure_Liability_After"))->text());
    amountBox(QStringLiteral("Reduced_Liability"))->setText(QString::number(before - after, 'g', 15));
}

// Offers the pick list keyed by keyPrefix plus the field, starting from the current text, and
// writes the choice back only when one is returned.
void RiskAssessmentView::pick(const QString &field)
{
    const QString current = text(field);
    if (const auto chosen = pickValue(session(), keyPrefix + field, current, this))
        setText(field, *chosen);
}

void RiskAssessmentView::clearPriority()
{
    setText(QStringLiteral("Priority"), QString());
}

// Double-clicking Priority or its line edit clears it and returns true, so the event goes no
// further; every other event, key releases included, reaches DetailView::eventFilter.
bool RiskAssessmentView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A key press shows through the box's edit signal; a release is caught here.
    if (type == QEvent::KeyRelease && (watched == amountBox(QStringLiteral("Exposure_Liability_Before")) ||
                                       watched == amountBox(QStringLiteral("Exposure_Liability_After"))))
        recomputeReducedLiability();
    if (type == QEvent::MouseButtonDblClick) {
        FixedListBox *priority = listBox(QStringLiteral("Priority"));
        if (watched == priority || watched == priority->lineEdit()) {
            clearPriority();
            return true;
        }
    }
    return DetailView::eventFilter(watched, event);
}

} // namespace aldmere
