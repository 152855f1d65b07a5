/*
 * Opens the Risk panel's Hazard, Risk and Action views for an entry, each kept in its own pointer
 * through kept and shown with a title built from the entry's reference. open dispatches on the
 * button text, and only the Hazard path can ask the caller to switch sections.
 */
#include "riskviews.h"

#include "session.h"

namespace aldmere {

namespace {
const QString hazardButton = QStringLiteral("&Hazard");
const QString riskButton = QStringLiteral("&Risk");
const QString actionButton = QStringLiteral("&Action");
} // namespace

RiskViews::RiskViews(Session &session, Database &riskDb, StudyClipboard &clipboard, HazardView::GotoCoshh gotoCoshh,
                     QWidget *parent)
    : SectionViews(session, parent), m_db(riskDb), m_clipboard(clipboard), m_gotoCoshh(std::move(gotoCoshh))
{
}

QStringList RiskViews::buttons() const
{
    return {hazardButton, riskButton, actionButton};
}

std::optional<Section> RiskViews::open(const QString &button, const EntryContext &entry)
{
    if (button == hazardButton) {
        // Type is read only when the entry supplies a reader; otherwise the hazard view gets an
        // empty type.
        if (openHazard(entry.id, entry.reference, entry.entryText ? entry.entryText(QStringLiteral("Type")) : QString()))
            return Section::COSHH;
    } else if (button == riskButton) {
        openRisk(entry.id, entry.reference);
    } else if (button == actionButton) {
        openActions(entry.id, entry.reference);
    }
    return std::nullopt;
}

void RiskViews::resetFlags()
{
    if (m_risk)
        m_risk->resetFlags();
}

bool RiskViews::openHazard(qint64 entryId, const QString &reference, const QString &type)
{
    // A report left by an earlier visit must not count.
    if (session().listCallerKey == HazardView::coshhFound())
        session().listCallerKey.clear();
    HazardView *view = kept(m_hazard, [this] {
        auto *v = new HazardView(session(), m_db, m_clipboard, m_gotoCoshh, parentWindow());
        // With no save hook set, the goto proceeds as if the save succeeded.
        v->setSaveEntry([this] { return !m_saveEntry || m_saveEntry(); });
        return v;
    });
    view->setType(type);
    if (!show(*view, entryId, HazardView::titleFor(reference)) || !view->coshhWasFound())
        return false;
    // A successful goto closes and unloads the view.
    delete m_hazard;
    // Deleting through the QPointer nulls m_hazard, so the next open builds a fresh view; the
    // result is true only while listCallerKey still holds the found marker.
    return session().listCallerKey == HazardView::coshhFound();
}

bool RiskViews::openRisk(qint64 entryId, const QString &reference)
{
    RiskAssessmentView *view = kept(m_risk, [this] { return new RiskAssessmentView(session(), m_db, parentWindow()); });
    return show(*view, entryId, RiskAssessmentView::titleFor(reference));
}

bool RiskViews::openActions(qint64 entryId, const QString &reference)
{
    FmeaView *view = kept(m_actions, [this, entryId, reference] {
        auto *v = new FmeaView(session(), m_db, entryId, reference, parentWindow());
        // With no hook set, the people list opens as if the hook had passed.
        v->setBeforePeopleList([this] { return !m_beforePeople || m_beforePeople(); });
        return v;
    });
    return show(*view, entryId, FmeaView::titleFor(reference));
}

} // namespace aldmere
