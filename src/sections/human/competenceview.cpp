/*
 * Builds the competence assessment form for one Assess row: three tabs of scored criteria and a
 * Notes / Results tab, all laid out from the static groups() and resultTexts tables. The same
 * tables drive the rest: building each tab, finding which group an edited box belongs to, the
 * order fields are written in, the Scores menu and the check made before closing. Each edit to an
 * awarded or possible box recalculates that group's totals, then the final totals from the three
 * group totals as shown. The Result combo box is not added through the binder, so text, setText,
 * loaded and writeRow handle that field themselves.
 */
#include "competenceview.h"

#include "fieldbinder.h"
#include "fieldkind.h"
#include "formpage.h"
#include "limitedtextedit.h"
#include "numberbox.h"
#include "recordset.h"
#include "session.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>

#include <optional>

namespace aldmere {

namespace {

const QString assessTable = QStringLiteral("Assess");
const QString keyPrefix = QStringLiteral("HAss.");
const QString fResult = QStringLiteral("Passed_Failed");
const QString fFinalTotal = QStringLiteral("Final_Total");
const QString fFinalPossible = QStringLiteral("Final_Possible");
const QString fCompanyAims = QStringLiteral("Company_Aims_Current");

// The stored field names for one criterion row, plus the label text shown beside it.
struct Criterion {
    QString score;
    QString label;
    QString possible;
    QString performance;
    QString notes;
};

// `stem` and `possible` name the fields the stored layout spells irregularly.
Criterion criterion(const char *score, const char *label, const char *stem = nullptr, const char *possible = nullptr)
{
    // Example: criterion("Knowledge", ...) gives Knowledge_Possible, Knowledge_Performance and
    // Knowledge_Notes. With stem "Systems_Proceduresl", the score stays Systems_Procedures and the
    // other three use the stem. A `possible` argument replaces only the possible name, as with
    // Relationship_Employees_possible.
    const QString s = QLatin1String(stem ? stem : score);
    return {QLatin1String(score), QLatin1String(label),
            possible ? QLatin1String(possible) : s + QStringLiteral("_Possible"), s + QStringLiteral("_Performance"),
            s + QStringLiteral("_Notes")};
}

// One tab: its criteria, its labels and the two fields that hold the group's awarded and possible
// totals.
struct GroupDef {
    CompetenceView::Group group;
    QString tab;
    QString totalsLabel;
    QString rangeHeading;
    QString totalField;
    QString possibleField;
    QList<Criterion> criteria;
};

const QList<GroupDef> &groups()
{
    using G = CompetenceView::Group;
    // Built once on the first call and returned by reference, so every lookup walks the same list.
    // Its order is both the tab order and the write order: three groups of nine criteria, 27 in
    // all.
    static const QList<GroupDef> all{
        {G::Leadership,
         "Leadership",
         "Leadership Totals",
         "Range Statement/Evidence",
         "Leadership_Total",
         "Leadership_Possible",
         {criterion("Knowledge", "Knowledge                (Technical, Products, Service)"),
          criterion("Supervisory", "Supervision/Management and Leadership Skills"),
          criterion("Planning_Organising", "Short and Long Range Planning / Organising Skills"),
          criterion("Competence", "Competence, Meets Standards of Performance / Objectives"),
          criterion("Reasoning_Skills", "Reasoning Skills / Initiative and Definition of Objectives"),
          criterion("Definition", "Definition and Performance of Objectives"),
          criterion("Originality", "Originality / Creativity, Presentation of Work"),
          criterion("Priorities", "Prioritising and Descision Making"),
          criterion("Control", "Control of Costs, Production and Quality")}},
        {G::Communication,
         "Communication",
         "Communication Totals",
         "Range Statement / Evidence",
         "Communication_Total",
         "Communication_Possible",
         {criterion("Relationship_Management", "Relationships - Management"),
          criterion("Relationship_Colleagues", "Relationships - Colleagues"),
          criterion("Relationship_Employees", "Relationships - Employees", nullptr, "Relationship_Employees_possible"),
          criterion("Relationship_Customers_Clients", "Relationships - Customers"),
          criterion("Communications_Oral", "Communication - Oral"),
          criterion("Communications_Tel", "Communication - Tel"),
          criterion("Communications_Meetings", "Communication - Meetings"),
          criterion("Communications_Written", "Communication - Written"),
          criterion("Communications_Technological", "Communication - Technological")}},
        {G::Personal,
         "Personal",
         "Personal Totals",
         "Range Statement / Evidence",
         "Personal_Total",
         "Personal_Possible",
         {
             criterion("Conduct", "Conduct, Presentation, Attitude"),
             criterion("Attitude", "Attitude"),
             criterion("Adjustment_Change", "Adjustment / Change"),
             criterion("Timekeeping", "Timekeeping / Punctuality"),
             criterion("Financial", "Financial"),
             criterion("Quality_Quantity", "Quality / Quantity of Work"),
             criterion("Systems_Procedures", "Systems and Procedures", "Systems_Proceduresl"),
             criterion("Health_Safety", "Health, Safety and Risk"),
             // Labelled with the installation's own criterion on every opening.
             criterion("Other1", ""),
         }},
    };
    return all;
}

// A linear search. Each Group value has an entry in groups(), so the fallback to the first group
// is not reached with the current table.
const GroupDef &groupDef(CompetenceView::Group group)
{
    for (const GroupDef &g : groups()) {
        if (g.group == group)
            return g;
    }
    return groups().front();
}

// The group whose awarded or possible box `field` is.
std::optional<CompetenceView::Group> scoreGroup(const QString &field)
{
    // Only awarded and possible fields map to a group. Performance and notes edits return nullopt,
    // so they trigger no recalculation.
    for (const GroupDef &g : groups()) {
        for (const Criterion &c : g.criteria) {
            if (field == c.score || field == c.possible)
                return g.group;
        }
    }
    return std::nullopt;
}

const QList<FieldSpec> resultTexts{
    fieldSpec("Company Targets and Aims for Employee", fCompanyAims, FieldKind::Multi, 600),
    fieldSpec("Employees Targets and Standards of Performance", "Employee_Aims_Current", FieldKind::Multi, 600),
    fieldSpec("Assessor's Comments Results v Objectives", "Assessors_Comments", FieldKind::Multi, 600),
    fieldSpec("Employees Comments", "Employees_Comments", FieldKind::Multi, 600),
    fieldSpec("Other Information", "Other_Information", FieldKind::Multi, 600),
    fieldSpec("Notes", "Notes", FieldKind::Multi, 250),
};

// Every field in the order Close writes them, the result last.
QStringList writeOrder()
{
    // Example: 27 criteria times four fields gives 108, then six result texts, six group totals
    // and two final totals, 122 names in all. The Result field is not in this list; writeRow
    // writes it after these.
    QStringList fields;
    for (const GroupDef &g : groups()) {
        for (const Criterion &c : g.criteria)
            fields << c.score << c.possible << c.performance << c.notes;
    }
    for (const FieldSpec &s : resultTexts)
        fields << s.field;
    for (const GroupDef &g : groups())
        fields << g.totalField << g.possibleField;
    fields << fFinalTotal << fFinalPossible;
    return fields;
}

// A null box, which is what numberBox returns for a field that is not a number box, also counts as
// 0.
qint64 numberIn(const NumberBox *box)
{
    // An empty score counts as nought.
    return box ? box->number().toLongLong() : 0;
}

// Why an awarded score is wrong: above the possible score (an empty
// possible score sets no limit yet).
QString overPossible(const QString &awarded, const QVariant &possible)
{
    // Example: awarded "7" against possible 5 gives the message ending "(5)". Empty or non-numeric
    // typed text fails the conversion and yields no message, as does a null possible score.
    bool ok = false;
    const qint64 score = awarded.trimmed().toLongLong(&ok);
    if (!ok || possible.isNull() || score <= possible.toLongLong())
        return {};
    return QStringLiteral("The score awarded cannot be more than the possible score (%1)").arg(possible.toLongLong());
}

QString accessibleLabel(const QString &label, const QString &column)
{
    // simplified() collapses the padding in labels, so "Knowledge                (Technical, …"
    // becomes "Knowledge (Technical, Products, Service) - Awarded".
    return label.simplified() + QStringLiteral(" - ") + column;
}

} // namespace

CompetenceView::CompetenceView(Session &session, Database &humanDb, QWidget *parent)
    : DetailView(session, {QStringLiteral("HAss"), initialTitle(), keyPrefix}, parent)
{
    setDatabase(&humanDb);
    addTable(assessTable, missingMessage(), QStringLiteral("This person's competence assessment"));
    // Connected before the boxes exist. It fires only on later edits, by which time buildGroupTab
    // has created every box that calcTotals reads.
    connect(&binder(), &FieldBinder::edited, this, [this](const QString &field) {
        if (const auto group = scoreGroup(field))
            calcTotals(*group);
    });

    // Tabs follow the groups() order (Leadership, Communication, Personal), with the results tab
    // last.
    for (const GroupDef &g : groups())
        buildGroupTab(g.group);
    buildResultsTab();

    auto *menus = qobject_cast<QMenuBar *>(layout()->menuBar());
    QMenu *scores = menus->addMenu(QStringLiteral("&Scores"));
    const struct {
        const char *text;
        Qt::Key key;
        int score;
    } items[] = {{"Insert possible score out of &Five (5)", Qt::Key_F, 5},
                 {"Insert possible score out of &Ten (10)", Qt::Key_T, 10},
                 {"Insert possible score out of One &Humdred (100)", Qt::Key_H, 100}};
    // Ctrl+F, Ctrl+T and Ctrl+H set every possible score to 5, 10 or 100.
    for (const auto &item : items) {
        QAction *a = scores->addAction(QLatin1String(item.text));
        a->setShortcut(QKeySequence(Qt::CTRL | item.key));
        // Copied into a local so each lambda captures its own value.
        const int score = item.score;
        connect(a, &QAction::triggered, this, [this, score] { insertPossibleScore(score); });
        writes(session, a);
    }
    resize(1100, 680);
}

// Grid columns: 0 label, 1 awarded, 2 possible, 3 performance, 4 range/evidence. Only the two text
// columns stretch, and the headings start at column 1.
void CompetenceView::buildGroupTab(Group group)
{
    const GroupDef &g = groupDef(group);
    FieldBinder &fields = binder();
    auto *page = new QWidget;
    page->setObjectName(g.tab);
    auto *grid = new QGridLayout(page);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(4, 1);
    const QStringList headings{QStringLiteral("Awarded"), QStringLiteral("Possible"),
                               QStringLiteral("Performance Criteria"), g.rangeHeading};
    for (int c = 0; c < headings.size(); ++c)
        grid->addWidget(new QLabel(headings.at(c), page), 0, c + 1, Qt::AlignBottom | Qt::AlignLeft);

    // Wide enough to show seven digits.
    const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000"));
    auto makeNumberBox = [&](const QString &label, const QString &field) {
        // The cast relies on the binder creating a NumberBox for FieldKind::Long.
        auto *box = static_cast<NumberBox *>(fields.add(fieldSpec(label, field, FieldKind::Long), page));
        box->setFixedWidth(numberWidth);
        return box;
    };
    NumberBox *firstAwarded = nullptr;
    int row = 1;
    for (const Criterion &c : g.criteria) {
        auto *label = new QLabel(c.label, page);
        label->setWordWrap(true);
        // A fixed width of 36 'x' characters, with word wrap, keeps the long labels in a column of
        // the same width on each tab.
        label->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 36);
        // Kept so setOwnCriterion can relabel the installation's own criterion later.
        if (c.score == QLatin1String("Other1"))
            m_ownLabel = label;
        grid->addWidget(label, row, 0, Qt::AlignTop);
        NumberBox *awarded = makeNumberBox(accessibleLabel(c.label, headings.at(0)), c.score);
        // The first awarded box on the tab is where focus goes when a totals box on this tab is
        // entered.
        if (!firstAwarded)
            firstAwarded = awarded;
        grid->addWidget(awarded, row, 1, Qt::AlignTop);
        NumberBox *possible = makeNumberBox(accessibleLabel(c.label, headings.at(1)), c.possible);
        grid->addWidget(possible, row, 2, Qt::AlignTop);
        // The rule reads the possible box when the score is typed. A possible score lowered
        // afterwards is caught only by readyToClose.
        awarded->setRule([possible](const QString &typed) { return overPossible(typed, possible->number()); });
        grid->addWidget(
            fields.add(fieldSpec(accessibleLabel(c.label, headings.at(2)), c.performance, FieldKind::Multi, 600), page),
            row, 3);
        grid->addWidget(
            fields.add(fieldSpec(accessibleLabel(c.label, headings.at(3)), c.notes, FieldKind::Multi, 600), page), row,
            4);
        ++row;
    }
    grid->addWidget(new QLabel(g.totalsLabel, page), row, 0);
    // The awarded total goes in column 1 and the possible total in column 2, under the matching
    // headings.
    for (const QString &field : {g.totalField, g.possibleField}) {
        NumberBox *total = makeNumberBox(
            accessibleLabel(g.totalsLabel, field == g.totalField ? headings.at(0) : headings.at(1)), field);
        total->setReadOnly(true);
        total->installEventFilter(this);
        // The totals take no typing; eventFilter sends focus entering them back to the first
        // awarded box of this tab.
        m_skipTo.insert(total, firstAwarded);
        grid->addWidget(total, row, field == g.totalField ? 1 : 2);
    }
    tabs()->addTab(page, g.tab);
}

void CompetenceView::buildResultsTab()
{
    FormPage *page = addPage(QStringLiteral("Notes / Results"), 3);
    for (const FieldSpec &s : resultTexts)
        place(page, assessTable, s);
    page->addRow(QString(), new QLabel(QStringLiteral("Totals")), true);
    // The first text box on the results tab. Entering a final totals box moves focus there.
    QWidget *companyAims = box(fCompanyAims);
    for (const FieldSpec &s : {fieldSpec("Awarded", fFinalTotal, FieldKind::Long),
                               fieldSpec("Out of a possible", fFinalPossible, FieldKind::Long)}) {
        auto *total = static_cast<NumberBox *>(place(page, assessTable, s));
        total->setAccessibleDescription(QStringLiteral("Totals"));
        total->setReadOnly(true);
        total->installEventFilter(this);
        m_skipTo.insert(total, companyAims);
    }
    // Chosen from the list or typed: nothing derives it from the scores.
    m_result = new QComboBox;
    m_result->setObjectName(fResult);
    m_result->setAccessibleName(QStringLiteral("Result"));
    m_result->setEditable(true);
    // Typed text is not added to the list, so the choices stay Pass and Fail.
    m_result->setInsertPolicy(QComboBox::NoInsert);
    m_result->addItems({QStringLiteral("Pass"), QStringLiteral("Fail")});
    m_result->lineEdit()->setMaxLength(20);
    // Both the closed combo and its edit line are set to red text.
    QPalette red = m_result->palette();
    red.setColor(QPalette::Text, Qt::red);
    red.setColor(QPalette::ButtonText, Qt::red);
    m_result->setPalette(red);
    m_result->lineEdit()->setPalette(red);
    page->addRow(QStringLiteral("Result"), m_result);
}

void CompetenceView::setOwnCriterion(const QString &label)
{
    m_ownLabel->setText(label);
    // Relies on Other1 being the last Personal criterion in groups().
    const Criterion &own = groupDef(Group::Personal).criteria.last();
    // The same headings the Personal tab shows, so the relabelled boxes read like the others to a
    // screen reader.
    const QStringList columns{QStringLiteral("Awarded"), QStringLiteral("Possible"),
                              QStringLiteral("Performance Criteria"), QStringLiteral("Range Statement / Evidence")};
    const QStringList fields{own.score, own.possible, own.performance, own.notes};
    for (int i = 0; i < fields.size(); ++i)
        box(fields.at(i))->setAccessibleName(accessibleLabel(label, columns.at(i)));
}

QString CompetenceView::ownCriterion() const
{
    // readyToClose uses this to name Other1, whose label in groups() is empty.
    return m_ownLabel->text();
}

QStringList CompetenceView::scoreFields()
{
    // Gives 27 names, in groups() order.
    QStringList out;
    for (const GroupDef &g : groups()) {
        for (const Criterion &c : g.criteria)
            out << c.score;
    }
    return out;
}

QString CompetenceView::possibleField(const QString &scoreField)
{
    // Returns an empty string for a field that is not a score. Example: "Relationship_Employees"
    // gives "Relationship_Employees_possible".
    for (const GroupDef &g : groups()) {
        for (const Criterion &c : g.criteria) {
            if (c.score == scoreField)
                return c.possible;
        }
    }
    return {};
}

NumberBox *CompetenceView::numberBox(const QString &field) const
{
    // Null when the field's box is not a NumberBox. writeRow relies on this to choose between
    // writing a number and writing text.
    return qobject_cast<NumberBox *>(box(field));
}

QString CompetenceView::text(const QString &field) const
{
    // Result lives only in the combo box, so it is read from there and not from the base view.
    if (field == fResult)
        return m_result->currentText();
    return DetailView::text(field);
}

void CompetenceView::setText(const QString &field, const QString &value)
{
    if (field == fResult)
        m_result->setEditText(value);
    else
        DetailView::setText(field, value);
}

// Example: scores 3 and 4 out of 5, with the other seven boxes empty, give a group total of 7 out
// of 10.
void CompetenceView::calcTotals(Group group)
{
    const GroupDef &g = groupDef(group);
    qint64 awarded = 0;
    qint64 possible = 0;
    for (const Criterion &c : g.criteria) {
        awarded += numberIn(numberBox(c.score));
        possible += numberIn(numberBox(c.possible));
    }
    numberBox(g.totalField)->setNumber(awarded);
    numberBox(g.possibleField)->setNumber(possible);
    // The final totals add up the group totals as now shown.
    qint64 finalAwarded = 0;
    qint64 finalPossible = 0;
    for (const GroupDef &each : groups()) {
        finalAwarded += numberIn(numberBox(each.totalField));
        finalPossible += numberIn(numberBox(each.possibleField));
    }
    numberBox(fFinalTotal)->setNumber(finalAwarded);
    numberBox(fFinalPossible)->setNumber(finalPossible);
}

void CompetenceView::insertPossibleScore(int score)
{
    // Sets all 27 possible boxes; the totals are then recalculated explicitly.
    for (const GroupDef &g : groups()) {
        for (const Criterion &c : g.criteria)
            numberBox(c.possible)->setNumber(score);
    }
    // Each call also redoes the final totals, so after the last call they include all three new
    // group totals, whatever the order.
    for (Group g : {Group::Communication, Group::Leadership, Group::Personal})
        calcTotals(g);
}

bool CompetenceView::readyToClose()
{
    // A view that cannot write closes without the check.
    if (!writable())
        return true;
    // A possible score lowered after the award was typed is caught here: nothing wrong is stored.
    for (const GroupDef &g : groups()) {
        // Stops at the first criterion over its possible score, in groups() order.
        for (const Criterion &c : g.criteria) {
            NumberBox *awarded = numberBox(c.score);
            const QString over = overPossible(awarded->text(), numberBox(c.possible)->number());
            if (over.isEmpty())
                continue;
            const QString name = c.score == QLatin1String("Other1") ? ownCriterion() : c.label.simplified();
            session().inform(QStringLiteral(" - %1 - %2").arg(over, name));
            // The box's parent widget is the tab page, so this brings that tab forward before
            // focusing and selecting the score.
            tabs()->setCurrentWidget(awarded->parentWidget());
            awarded->setFocus(Qt::OtherFocusReason);
            awarded->selectAll();
            return false;
        }
    }
    return true;
}

void CompetenceView::loaded()
{
    // The Result combo is not bound, so the stored text is copied into it after each load.
    m_result->setEditText(row(assessTable)->text(fResult));
}

// The table name is not used; this writes only the Assess fields.
bool CompetenceView::writeRow(const QString &, Recordset &rs)
{
    bool ok = true;
    // Because of `ok &&`, once one setValue fails the later fields are not written, and neither is
    // the result.
    for (const QString &field : writeOrder()) {
        if (const NumberBox *n = numberBox(field))
            ok = ok && rs.setValue(field, n->number());
        else
            ok = ok && rs.setValue(field, DetailView::text(field));
    }
    return ok && rs.setValue(fResult, m_result->currentText());
}

bool CompetenceView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Only the read-only totals boxes have an entry; the lookup returns null for other
        // widgets. The event is still passed on to the base class.
        if (QWidget *target = m_skipTo.value(watched))
            target->setFocus(Qt::TabFocusReason);
    }
    return DetailView::eventFilter(watched, event);
}

} // namespace aldmere
