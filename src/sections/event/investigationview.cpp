/*
 * Shows and saves one event's Invest row across five tabs: Details, the Potential Loss matrix,
 * Summary, Team / Other Info and Conclusion. The memo and pick boxes are bound through the one
 * FieldBinder returned by addTable. The LossMatrix adds its boxes through that binder too, so
 * writeRow covers every bound field in one loop. A flag records whether the matrix tab came to the
 * front, using the tab widget's currentChanged signal and an event filter on its tab bar. loaded
 * and closed clear the flag, and writeRow skips every matrix field while it is false. loaded also
 * refreshes the money unit from the User database and points the action list at the entry.
 */
#include "investigationview.h"

#include "actionlist.h"
#include "database.h"
#include "datadirectory.h"
#include "fieldbinder.h"
#include "fieldkind.h"
#include "formpage.h"
#include "listpicker.h"
#include "lossmatrix.h"
#include "pickbox.h"
#include "recordset.h"
#include "session.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace aldmere {

namespace {

const QString investTable = QStringLiteral("Invest");
const QString keyPrefix = QStringLiteral("EInvest.");

// Every memo box in this view is multi-line and has a width of 2000.
FieldSpec memo(const QString &label, const QString &field)
{
    return fieldSpec(label, field, FieldKind::Multi, 2000);
}

const QList<FieldSpec> detailsTab{
    memo("Description of Losses and Costs", "Description_of_Losses_Costs"),
    pickSpec("Re-Occurrence", "ReOccurrence", 20, "Re-Occurrence", keyPrefix + "ReOccurrence"),
    memo("Incorrect Actions / Pricesses and Procedures", "Incorrect_Actions"),
    memo("Associated Events", "Associated_Events"),
    memo("Best Possible Outcome", "Best_Possible_Outcome"),
    memo("Production Affected", "Production_Affected"),
    memo("Defective Equipment and Materials", "Defective_Equipment"),
    memo("Additional Information", "Additional_Information"),
    memo("Worst Possible Outcome", "Worst_Possible_Outcome"),
};

const QList<FieldSpec> summaryTab{
    memo("People Affected", "People_Affected"),
    memo("Service Impact", "Service_Impact"),
    memo("Business and Customer Impact", "Business_Customer_Impact"),
    memo("Substance Released to Environment (Name,Volume, COSHH Data Sheet Reference)", "Substance_Released"),
    memo("Fire / Explosion (Type, Description)", "Fire_Explosion"),
    memo("Environmental Impact", "Environmental_Impact"),
    memo("Technical / Production Impact", "Technical_Production_Impact"),
    memo("Material / Equipment Damaged", "Material_Equipment_Damaged"),
    memo("Clean Up Required (Process, Chemical name, Quantity, COSHH Data Sheet)", "Clean_Up_Required"),
    memo("Extinguishing media Action, Chemical name, Quantity, COSHH Data Sheet)", "Extinguishing_Media"),
};

const QList<FieldSpec> teamTab{
    memo("Investigating Team (Names, Company)", "Investigation_Team"),
    memo("Other Information", "Other_Information"),
};

} // namespace

InvestigationView::InvestigationView(Session &session, Database &eventDb, QWidget *parent)
    : DetailView(session, {QStringLiteral("EInvest"), initialTitle(), keyPrefix}, parent),
      m_actions(new ActionList(session))
{
    setDatabase(&eventDb);
    FieldBinder &fields = addTable(investTable, investMissing(), QStringLiteral("This event's investigation"));
    connect(&fields, &FieldBinder::pickRequested, this, &InvestigationView::pick);

    FormPage *details = addPage(QStringLiteral("Details"), 2);
    for (const FieldSpec &s : detailsTab)
        place(details, investTable, s);
    // box returns a plain QWidget, so the cast relies on the ReOccurrence field, placed through
    // pickSpec above, being a PickBox.
    static_cast<PickBox *>(box(QStringLiteral("ReOccurrence")))
        ->button()
        ->setIcon(QIcon(programFile(QStringLiteral("Dir.ico"))));

    m_matrix = new LossMatrix(session, fields);
    // The matrix is added right after the Details page, which makes it the second tab, the index
    // that lossTab (1) names.
    tabs()->addTab(m_matrix, QStringLiteral("Potential Loss"));

    FormPage *summary = addPage(QStringLiteral("Summary"), 2);
    for (const FieldSpec &s : summaryTab)
        place(summary, investTable, s);
    FormPage *team = addPage(QStringLiteral("Team / Other Info"));
    for (const FieldSpec &s : teamTab)
        place(team, investTable, s);

    FormPage *conclusion = addPage(QStringLiteral("Conclusion"));
    place(conclusion, investTable, memo("Related Items to Re-Start Production", "Related_Items_to_Start_Production"));
    m_actions->listView()->setAccessibleName(QStringLiteral("Actions to Prevent Recurrence"));
    // The action list sits on the Conclusion page between the two memo boxes.
    conclusion->addRow(QStringLiteral("Actions to Prevent Recurrence"), m_actions, true, true);
    place(conclusion, investTable, memo("Conclusion", "Conclusion"));

    // The matrix counts as visited once it is in front, however it got there.
    auto visited = [this] {
        if (tabs()->currentIndex() == lossTab)
            m_lossVisited = true;
    };
    // currentChanged fires for index changes made in code as well as by the user.
    connect(tabs(), &QTabWidget::currentChanged, this, visited);
    // The filter catches clicks and keys on the tab bar that leave the index unchanged, where
    // currentChanged would not fire. Clicking the matrix tab while it is already in front is one
    // such case.
    tabs()->tabBar()->installEventFilter(this);
    resize(1240, 690);
}

bool InvestigationView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tabs()->tabBar()) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
            if (tabs()->currentIndex() == lossTab)
                m_lossVisited = true;
            break;
        default:
            break;
        }
    }
    // The event always goes on to DetailView, so the filter only notes the visit and never
    // swallows input.
    return DetailView::eventFilter(watched, event);
}

QString InvestigationView::readMoneyUnit() const
{
    QString error;
    // The database is opened read-only for this one read. The error text is dropped, and a failed
    // open gives an empty unit.
    auto db = DataDirectory(session().dataDirectory).open(DbFile::User, Database::Mode::ReadOnly, &error);
    if (!db)
        return {};
    Recordset user(*db);
    if (!user.open(QStringLiteral("User")) || !user.hasCurrent())
        return {};
    // The unit is the Event_User1 field of the User table's current row after open, and it is
    // empty when that table has no current row.
    return user.text(QStringLiteral("Event_User1"));
}

void InvestigationView::loaded()
{
    // Bringing the Details tab to the front is no visit of the matrix.
    m_lossVisited = false;
    // Read at each opening: User Setup may have changed it.
    m_matrix->setMoneyUnit(readMoneyUnit());
    // The action list follows the entry id of the row just loaded.
    m_actions->setEntry(*database(), entryId());
}

bool InvestigationView::writeRow(const QString &, Recordset &rs)
{
    // In the order of the tabs; the marks only when the matrix was visited.
    for (const FieldSpec &s : binder().specs()) {
        // While the matrix is unvisited its fields are left untouched in the row, because their
        // text is not written.
        if (!m_lossVisited && LossMatrix::isMatrixField(s.field))
            continue;
        // A failed setValue stops the loop at that field and returns false. Fields set before it
        // remain set on rs.
        if (!rs.setValue(s.field, binder().text(s.field)))
            return false;
    }
    return true;
}

void InvestigationView::pick(const QString &field)
{
    // The pick list key is keyPrefix plus the field, for example EInvest.ReOccurrence. When
    // pickValue gives no value, the box keeps its text.
    if (const auto chosen = pickValue(session(), keyPrefix + field, text(field), this))
        setText(field, *chosen);
}

} // namespace aldmere
