/*
 * Shows and edits a Risk entry's Notes row on one page, with an ActionList placed before the
 * boxes. The constructor binds the Notes table and builds the page. Once the base class has loaded
 * an entry, loaded() points the action list at the same database and entry. People boxes open the
 * people list through pickFor, and the hook run before that list is shared with the action list's
 * editors.
 */
#include "fmeaview.h"

#include "actionlist.h"
#include "fieldbinder.h"
#include "fieldkind.h"
#include "formpage.h"
#include "peoplelist.h"
#include "session.h"

#include <QTabWidget>

namespace aldmere {

namespace {

// Example: the Conclusion By people list key is "FMEA.Conclusion_By".
const QString keyPrefix = QStringLiteral("FMEA.");
const QString notesTable = QStringLiteral("Notes");

struct Placed {
    FieldSpec spec;
    // The Conclusion and Closed groups each have a "Date" box, so those boxes carry their group
    // name.
    QString context; // tells the two "Date" and "By" boxes apart for a screen reader
};

// The boxes below the action list, in tab order.
const QList<Placed> boxes{
    {fieldSpec("Conclusion", "Conclusion", FieldKind::Multi, 600), {}},
    {fieldSpec("By", "Conclusion_By", FieldKind::People, 35), "Conclusion"},
    {fieldSpec("Date", "Conclusion_Date", FieldKind::DatePair), "Conclusion"},
    {fieldSpec("Notes", "Notes", FieldKind::Multi, 250), {}},
    {fieldSpec("Notes (Detailed)", "Notes_Detailed", FieldKind::Multi, 2000), {}},
    {fieldSpec("Closed by", "Closed_By", FieldKind::People, 35), {}},
    {fieldSpec("Date", "Closed_Date", FieldKind::DatePair), "Closed"},
};

} // namespace

FmeaView::FmeaView(Session &session, Database &riskDb, qint64 entryId, [[maybe_unused]] const QString &reference,
                   QWidget *parent)
    : DetailView(session, {QStringLiteral("FMEA"), QStringLiteral("Action Tracking"), keyPrefix}, parent),
      m_actions(new ActionList(session))
{
    setDatabase(&riskDb);
    setEntry(entryId, windowTitle()); // the panel gives the title with the reference
    setAccessibleName(QStringLiteral("Action Tracking"));
    addTable(notesTable, missingNotesMessage(), QStringLiteral("This entry's action tracking"));
    connect(&binder(), &FieldBinder::pickRequested, this, &FmeaView::pickFor);

    FormPage *page = addPage(QStringLiteral("Action Tracking"), 2);
    page->addRow(QStringLiteral("Additional Action Required"), m_actions, true, true);
    for (const Placed &p : boxes) {
        QWidget *box = place(page, notesTable, p.spec);
        if (!p.context.isEmpty())
            box->setAccessibleDescription(p.context);
    }
    resize(860, 660);
}

QString FmeaView::titleFor(const QString &reference)
{
    // Example: reference "R1" gives "[ Risk Action Tracking for :- R1 ]".
    return QStringLiteral("[ Risk Action Tracking for :- ") + reference + QStringLiteral(" ]");
}

void FmeaView::setBeforePeopleList(std::function<bool()> hook)
{
    // A copy is kept for this view's own People boxes before the hook is moved into the list.
    m_beforePeople = hook;
    m_actions->setBeforePeopleList(std::move(hook));
}

void FmeaView::loaded()
{
    // The list opens its working set on the same file and entry; its result is not checked.
    m_actions->setEntry(*database(), entryId());
}

void FmeaView::pickFor(const QString &field)
{
    const FieldSpec *s = binder().spec(field);
    // Only People boxes open a list here; other kinds are ignored.
    if (!s || s->kind != FieldKind::People)
        return;
    if (m_beforePeople && !m_beforePeople())
        return;
    if (const std::optional<QString> chosen = pickPerson(session(), this, keyPrefix + s->field))
        binder().setText(s->field, *chosen);
}

} // namespace aldmere
