/*
 * Routes the Event panel's four detail buttons to their views. open compares the button text with
 * the four names and calls openDetail, openPersons or openInvestigation with the entry's id and
 * reference. The views are made by the lambdas passed to kept and are held in QPointer members,
 * one for each of detail, injured, witness and investigation. The persons list is a dialog built
 * afresh for each click around the kept PersonView and is run through the session's dialogs().
 * open returns no section for any button.
 */
#include "eventviews.h"

#include "eventpersonslist.h"
#include "session.h"

namespace aldmere {

namespace {
const QString detailButton = QStringLiteral("Detail");
const QString injuryButton = QStringLiteral("Injury");
const QString witnessButton = QStringLiteral("Witness");
const QString investigateButton = QStringLiteral("Investigate");
} // namespace

EventViews::EventViews(Session &session, Database &eventDb, QWidget *parent)
    : SectionViews(session, parent), m_db(eventDb)
{
}

QStringList EventViews::buttons() const
{
    return {detailButton, injuryButton, witnessButton, investigateButton};
}

std::optional<Section> EventViews::open(const QString &button, const EntryContext &entry)
{
    if (button == detailButton) {
        // The view writes the grid into the entry's own row.
        if (openDetail(entry.id, entry.reference) && entry.reloadEntry)
            entry.reloadEntry();
    } else if (button == injuryButton) {
        openPersons(PersonKind::Injured, entry.id, entry.reference);
    } else if (button == witnessButton) {
        openPersons(PersonKind::Witness, entry.id, entry.reference);
    } else if (button == investigateButton) {
        openInvestigation(entry.id, entry.reference);
    }
    return std::nullopt;
}

bool EventViews::openDetail(qint64 entryId, const QString &reference)
{
    EventDetailView *view = kept(m_detail, [this] { return new EventDetailView(session(), m_db, parentWindow()); });
    return show(*view, entryId, EventDetailView::titleFor(reference));
}

void EventViews::openPersons(PersonKind kind, qint64 entryId, const QString &reference)
{
    // slot is a reference to the member for this kind, so kept works directly on m_injury or
    // m_witness.
    QPointer<PersonView> &slot = kind == PersonKind::Injured ? m_injury : m_witness;
    PersonView *view = kept(slot, [this, kind] { return new PersonView(session(), m_db, kind, parentWindow()); });
    // The list lives on the stack only for this call, while the PersonView it edits is held by the
    // member above and outlives it.
    EventPersonsList list(session(), m_db, *view, entryId, reference, parentWindow());
    session().dialogs().exec(list);
}

bool EventViews::openInvestigation(qint64 entryId, const QString &reference)
{
    InvestigationView *view = kept(m_invest, [this] { return new InvestigationView(session(), m_db, parentWindow()); });
    return show(*view, entryId, InvestigationView::titleFor(reference));
}

} // namespace aldmere
